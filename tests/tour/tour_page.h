#pragma once

// The tour of how the program works, docs/how-it-works.md, as the tests that keep it true read it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// The page's text with every run of spaces and line breaks read as one space; empty when it cannot be read.
const std::string& tourText();

// Whether the page says phrase word for word, wherever its lines break.
::testing::AssertionResult tourSays(const std::string& phrase);

// A command the page gives beside a picture: `scripts/screenshot FILE ARGUMENT ...`.
struct TourPicture {
    std::string file;               // from the repository's root, such as docs/tour/start.png
    std::vector<std::string> args;  // after the file, as the capture tool takes them
};

// Shows a picture command by its file in GoogleTest's messages.
inline void PrintTo(const TourPicture& picture, std::ostream* out) { *out << picture.file; }

// The page's text as it is written, from the first place it says start up to the first place after it that it says
// end; empty when it says neither.
std::string tourPassage(const std::string& start, const std::string& end);

// Every picture command the page gives, in order.
std::vector<TourPicture> tourPictureCommands();

// Every picture the page shows, as paths from the repository's root.
std::vector<std::string> tourPicturesShown();

// Every file the page links to within the repository, as paths from the repository's root.
std::vector<std::string> tourLinks();

// A link the page gives to lines of a file, such as [`lit`](../src/webgl/shaders.cpp#L29-L51).
struct TourLineLink {
    std::string name;  // the code the link's words name, without its backquotes
    std::string file;  // from the repository's root
    int first = 0;     // the first line, counted from 1
    int last = 0;      // and the last
};

// Every link the page gives to lines of a file whose words are code, in order.
std::vector<TourLineLink> tourLineLinks();

// A path from the repository's root as an absolute one.
std::string inRepository(const std::string& path);
