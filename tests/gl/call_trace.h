#pragma once

#include <string>
#include <vector>

// The GL, GLU and GLUT calls the program makes, recorded one line each, such as "glRotatef(90, 0.7, 1, 0.5)".
// The test executable defines these functions itself, records each call and hands it on to the real library;
// calls that GLU and GLUT make inside their own functions are not recorded.

// Starts a new recording.
void startTrace();

// What was recorded since startTrace, and stops recording.
std::vector<std::string> stopTrace();

// A draw that a library made inside one of the recorded calls, as glutSolidSphere draws its strips.
struct InnerDraw {
    std::size_t line;  // the recorded call it was made in, as an index into the trace
    unsigned mode;     // the GL primitive, such as GL_TRIANGLE_STRIP
    int indices;       // how many indices it drew
    int vertices;      // how many vertices those indices reach: the highest index, plus one
    int triangles;     // the triangles it made with three different vertices
};

// The draws made inside the calls recorded by the last recording, in order.
std::vector<InnerDraw> innerDraws();

// Formats a call as the trace records it, each argument as a number.
std::string tracedLine(const char* name, std::initializer_list<double> args);

// The same, for arguments of any arithmetic type: traced("glRotatef", 90, 0.7f, 1, 0.5f).
template <typename... Args>
std::string traced(const char* name, Args... args)
{
    return tracedLine(name, {static_cast<double>(args)...});
}
