/*
 * Turns an exception that escapes the program's main code into error-box text and prints it on
 * standard error. RunApplication catches everything, ShowException prints, and LocateAddress turns
 * a raise address into a module name and offset.
 */
#include "platform/exception_handler.h"

#include <dlfcn.h>
#include <errno.h>

#include <cstdint>
#include <cstdio>
#include <new>

#include "platform/exceptions.h"
#include "platform/messages.h"
#include "platform/path_names.h"

namespace platform {

namespace {

// The module an address lies in and the address's offset within it.
void LocateAddress(const void* address, std::string& module, std::uintptr_t& offset) {
  Dl_info info{};
  // dladdr gives the loaded object holding the address, and the offset is counted from its load
  // base.
  if (address != nullptr && ::dladdr(address, &info) != 0 && info.dli_fname != nullptr &&
      info.dli_fname[0] != '\0') {
    module = BaseName(info.dli_fname);
    offset = reinterpret_cast<std::uintptr_t>(address) -
             reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return;
  }
  // With no address or no object found, the program's short name is used, and the offset is the
  // raw address (0 for nullptr).
  module = program_invocation_short_name;
  offset = reinterpret_cast<std::uintptr_t>(address);
}

std::string BoxText(const std::string& className, const void* address,
                    const std::string& message) {
  std::string module;
  std::uintptr_t offset = 0;
  LocateAddress(address, module, offset);
  const char* stop = (!message.empty() && message.back() != '.') ? "." : "";
  return FormatMessageText(messages::kErrorBoxTemplate, className.c_str(), module.c_str(),
                           static_cast<unsigned long long>(offset), message.c_str(), stop);
}

}  // namespace

std::string ExceptionBoxText(const std::exception_ptr& error) {
  // Rethrowing lets each type be caught. Only framework Exceptions carry a class name and raise
  // address; the others report offset 0 in the program.
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return BoxText(e.ClassName(), e.ExceptAddr(), e.Message());
  } catch (const std::bad_alloc&) {
    return BoxText("EOutOfMemory", nullptr, messages::kOutOfMemory);
  } catch (const std::exception& e) {
    return BoxText("Exception", nullptr, e.what());
  } catch (...) {
    return BoxText("Exception", nullptr, "");
  }
}

void ShowException(const std::exception_ptr& error) {
  const std::string text = ExceptionBoxText(error);
  std::fprintf(stderr, "%s\n%s\n", messages::kErrorBoxCaption, text.c_str());
  // Flushing makes the text appear even if the process ends right after.
  std::fflush(stderr);
}

int RunApplication(const std::function<void()>& body) {
  try {
    body();
    return 0;
  } catch (...) {
    ShowException(std::current_exception());
    return 1;
  }
}

}  // namespace platform
