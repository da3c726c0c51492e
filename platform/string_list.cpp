/*
 * Keeps lines in a vector and bounds-checks every indexed access, raising EListError on a bad
 * index. Text and SetText convert between the list and one newline-terminated string.
 */
#include "platform/string_list.h"

#include "platform/exceptions.h"

namespace platform {

const std::string& TStringList::Strings(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return lines_[static_cast<std::size_t>(index)];
}

void TStringList::SetStrings(int index, std::string line) {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  lines_[static_cast<std::size_t>(index)] = std::move(line);
}

int TStringList::Add(std::string line) {
  lines_.push_back(std::move(line));
  return Count() - 1;
}

void TStringList::Insert(int index, std::string line) {
  // Count itself is allowed here, which appends.
  if (index < 0 || index > Count()) RaiseListIndexError(index);
  lines_.insert(lines_.begin() + index, std::move(line));
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  lines_.erase(lines_.begin() + index);
}

int TStringList::IndexOf(const std::string& line) const {
  // Compares bytes exactly and answers the first match.
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i] == line) return static_cast<int>(i);
  return -1;
}

std::string TStringList::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += '\n';
  }
  return text;
}

void TStringList::SetText(const std::string& text) {
  lines_.clear();
  std::size_t start = 0;
  // The loop stops at the end of the text, so a final line feed adds no empty line: "a\r\nb\n"
  // gives "a" and "b", and "a\n\n" gives "a" and "".
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines_.emplace_back(text, start, stop - start);
    start = end + 1;
  }
}

}  // namespace platform
