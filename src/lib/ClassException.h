#pragma once

#include <string>

/**
 * The exception thrown by class T: one type per throwing class, carrying one message.
 * Thrown by value, caught by reference; catchers print what().
 */
template <class T>
class ClassException {
public:
    explicit ClassException(const std::string& message) : mMessage(message) {}

    const char* what() const noexcept { return mMessage.c_str(); }
    const std::string& message() const noexcept { return mMessage; }

private:
    std::string mMessage;
};
