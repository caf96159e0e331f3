#pragma once

#include <stdexcept>
#include <string>

namespace Platform {

/// An error the game cannot go on after (malformed authored data, a broken build list). Unlike other
/// exceptions thrown by component callbacks, it is not swallowed by the frame: it ends the run.
class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Platform
