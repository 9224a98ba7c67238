#pragma once
// The titles last given to Print All Topics and Print Topic. Each lasts for the run and is
// shared by every Organizer; an empty title starts out as the notebook's name.
#include <cstddef>
#include <string>

namespace lfb {

// What each title holds (an 81-byte buffer), and what its input line takes.
inline constexpr std::size_t kPrintTitleCapacity = 80;
inline constexpr int kPrintTitleInputLimit = 79;

std::string& PrintAllTitle();
std::string& PrintTopicTitle();

} // namespace lfb
