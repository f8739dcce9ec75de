#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "PlatformLayer/Vurdel/VurdelMetadata.h"

// Classes the runtime tests declare in code, in the image "VurdelTests.dll",
// with the instance structs their bodies use.

struct Node_t : VurdelObject
{
    Node_t* next;
    int32_t value;
    VurdelString* name;
};

struct Plain_t : VurdelObject
{
    int32_t a;
    double b;
};

struct Point_t
{
    int32_t x;
    int32_t y;
};

// A value that holds a reference: arrays of it are scanned and walked.
struct Tagged_t
{
    VurdelString* label;
    int32_t count;
};

struct Holder_t : VurdelObject
{
    Point_t point;
    Tagged_t tagged;
    Node_t* node;
};

struct Statics_t
{
    Node_t* root;
    int32_t counter;
};

struct TestClasses
{
    VurdelImage* image;
    VurdelClass* node;
    VurdelClass* plain;
    VurdelClass* point;
    VurdelClass* tagged;
    VurdelClass* holder;
    VurdelClass* calculator;
    VurdelClass* animal;
    VurdelClass* dog;
    VurdelClass* puppy;  // Dog overriding the interface's Greet
    VurdelClass* greeter;
    VurdelClass* finalizable;
    VurdelClass* withStatics;
    VurdelClass* badInit;
    VurdelClass* subNode;
    VurdelClass* color;  // enum over Int32

    const VurdelMethod* outer;  // Calculator.Outer(): calls Inner("boom")
    const VurdelMethod* inner;  // Calculator.Inner(String): raises ArgumentException with the text
};

// Built on first use; main thread.
const TestClasses& GetTestClasses();

// The type of a class's instances, for field and method declarations.
const VurdelType* TypeOf(VurdelClass* klass);

// What the finaliser of Finalizable saw.
struct FinalizerRecord
{
    std::atomic<int> runs{0};
    std::string threadName;
};
FinalizerRecord& GetFinalizerRecord();

// How often WithStatics' static constructor ran.
std::atomic<int>& StaticConstructorRuns();
