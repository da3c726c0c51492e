// The default exception handler of a program: an exception that leaves the
// program's main code ends in the error box and exit code 1.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace platform {

// The error box text of an exception: "Exception %s dans le module %s à %p."
// followed by a line feed, the message, and a full stop when the message is
// not empty and does not end with one. The module is the file name (without
// folder) of the shared object or executable the exception was raised from,
// the address an offset within it, as 16 upper-case hexadecimal digits.
std::string ExceptionBoxText(const std::exception_ptr& error);

// Shows the error box: on Linux, its caption "Erreur d'application" and its
// text on standard error.
void ShowException(const std::exception_ptr& error);

// Runs the program's main code; answers 0 when it returns, or shows the box
// of the exception that leaves it and answers 1.
int RunApplication(const std::function<void()>& body);

}  // namespace platform
