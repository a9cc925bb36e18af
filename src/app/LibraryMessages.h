#pragma once

#include <sstream>
#include <streambuf>
#include <string>

// Listens to what the graphics library writes on its error stream for as long
// as it lives, then passes all of it on to that stream as usual.
class LibraryMessages {
public:
    LibraryMessages();
    ~LibraryMessages();
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;

    // Whether the words appeared in what was said so far.
    bool said(const std::string& words) const;

private:
    std::ostringstream heard;
    std::streambuf* errBuffer;
};
