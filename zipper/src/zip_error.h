#pragma once
// A failure inside the archive layer. Its text says what went wrong for
// whoever debugs the library; it never leaves the library.
#include <stdexcept>

namespace zipper {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zipper
