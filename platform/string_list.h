// A list of text lines (byte strings).
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

namespace platform {

class TStringList : public TObject {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  // The line at the index; an index out of range raises EListError.
  const std::string& Strings(int index) const;
  void SetStrings(int index, std::string line);
  int Add(std::string line);
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear() { lines_.clear(); }
  int IndexOf(const std::string& line) const;
  // The lines joined, each followed by a line feed; SetText splits at line
  // feeds (a carriage return before one is dropped).
  std::string Text() const;
  void SetText(const std::string& text);
  void Assign(const TStringList& source) { lines_ = source.lines_; }

  auto begin() const { return lines_.begin(); }
  auto end() const { return lines_.end(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace platform
