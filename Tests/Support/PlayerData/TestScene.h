#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

class GameObject;
class Object;
class VurdelScript;
struct VurdelObject;

// A level a test player's data writer builds: game objects with their
// components and linked script behaviours, written in the order made.
// Main thread, with the linked script images loaded.
struct TestScene
{
    SerializedFileWriter writer;
    std::vector<Object*> objects;
    std::vector<GameObject*> roots;
    std::vector<VurdelScript*> scripts;
    std::string error;

    ~TestScene();

    // A game object with the named components, under the parent (keeping
    // its local placement) or a root.
    GameObject& Make(const char* name, std::initializer_list<const char*> components, GameObject* parent = nullptr);
    // A behaviour of the linked script class on the object: its managed
    // instance, or null with the error set when the class is not linked.
    VurdelObject* AddScript(GameObject& gameObject, const char* image, const char* nameSpace, const char* className);
    // Every object into the file at the path; false with the error set.
    bool Write(const std::string& path);
};
