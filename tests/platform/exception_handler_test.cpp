/*
 * Checks the French error-box text built from a caught exception, and the exit code of
 * RunApplication. BoxTextOf runs a callable, captures whatever it throws and formats it with
 * ExceptionBoxText, answering an empty string when nothing is thrown. The text is a header line
 * naming the exception class, the module and a 16-digit hexadecimal address, followed by the
 * message.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/exception_handler.h"
#include "platform/exceptions.h"

namespace platform {
namespace {

std::string BoxTextOf(const std::function<void()>& raise) {
  try {
    raise();
  } catch (...) {
    return ExceptionBoxText(std::current_exception());
  }
  return {};
}

TEST(ExceptionHandler, TheBoxTextFollowsTheTemplate) {
  const std::string text = BoxTextOf([] { RaiseFCreateError("/no/such/dir/shot.gif"); });
  // The module is the program (or library) the exception was raised from.
  const std::regex pattern(
      "Exception EFCreateError dans le module [^ /]+ à [0-9A-F]{16}\\.\n"
      "Impossible de créer le fichier /no/such/dir/shot\\.gif\\.");
  EXPECT_TRUE(std::regex_match(text, pattern)) << text;
}

TEST(ExceptionHandler, AFullStopIsAddedOnlyWhenMissing) {
  EXPECT_TRUE(BoxTextOf([] { throw Exception("Fini."); }).ends_with("\nFini."));
  EXPECT_TRUE(BoxTextOf([] { throw Exception("Fini"); }).ends_with("\nFini."));
  // An empty message gets no full stop; the text ends with the header line's own full stop and
  // newline.
  EXPECT_TRUE(BoxTextOf([] { throw Exception(""); }).ends_with(".\n"));
}

TEST(ExceptionHandler, RunApplicationAnswersTheExitCode) {
  EXPECT_EQ(RunApplication([] {}), 0);
  testing::internal::CaptureStderr();
  // A raising callable gives 1, and the box, titled by its first line, goes to standard error.
  EXPECT_EQ(RunApplication([] { RaiseWriteError(); }), 1);
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(shown.starts_with("Erreur d'application\nException EWriteError dans le module "))
      << shown;
  EXPECT_NE(shown.find("Erreur d'écriture dans le flux."), std::string::npos);
}

}  // namespace
}  // namespace platform
