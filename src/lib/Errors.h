#pragma once
// The exceptions Quillet raises.  None of them is caught by the operation
// that raises it: each ends the current user action, and the application's
// top-level handler shows its message in the error box (app/Application).

#include <stdexcept>
#include <string>

class EQuilletError : public std::runtime_error {
public:
    explicit EQuilletError(const std::string &message) : std::runtime_error(message) {}
};

// "Range check error": a number outside the range of its type.
class ERangeError : public EQuilletError {
public:
    ERangeError() : EQuilletError("Range check error") {}
};

// "'%s' is not a valid integer value" and friends.
class EConvertError : public EQuilletError {
public:
    using EQuilletError::EQuilletError;
};

// "Cannot open file %s", "Cannot create file %s".
class EFileError : public EQuilletError {
public:
    using EQuilletError::EQuilletError;
};

// "Unable to write to %s" from the settings file.
class EIniError : public EQuilletError {
public:
    using EQuilletError::EQuilletError;
};

// A program that could not be started, with the system's reason.
class EOSError : public EQuilletError {
public:
    using EQuilletError::EQuilletError;
};
