#pragma once
#include <cstddef>
#include <cstdint>

// The scalar types of the GL entry points, declared here so that the layer's
// headers stay free of the GL headers (which only the layer's sources
// include). GlesTypesCheck.cpp holds them equal to the GL headers' own.
using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLbyte = signed char;
using GLubyte = unsigned char;
using GLshort = short;
using GLushort = unsigned short;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLdouble = double;
using GLchar = char;
using GLintptr = long;
using GLsizeiptr = long;
using GLint64 = int64_t;
using GLuint64 = uint64_t;
using GLsync = struct __GLsync*;
using GLDEBUGPROC = void (*)(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length, const GLchar* message,
                             const void* userParam);
