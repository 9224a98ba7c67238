#pragma once
// The compiled help files read back by other programs' readers: chmlib's enum_chmLib and
// extract_chmLib, and 7-Zip (listing and extracting). Each is found on PATH; tests skip when it is missing.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lfb::test {

// The program's path on PATH, or nothing.
std::optional<std::string> FindOnPath(const std::string& program);

// The names enum_chmLib lists (as "/name"), or nothing when it failed.
std::optional<std::vector<std::string>> ChmlibNames(const std::string& enumTool,
                                                    const std::filesystem::path& chm);
// Every file extract_chmLib writes, by name relative to `into` ("a/b.html").
std::optional<std::map<std::string, std::string>> ChmlibExtract(const std::string& extractTool,
                                                                const std::filesystem::path& chm,
                                                                const std::filesystem::path& into);
// Every file `7z x` writes, by name relative to `into`.
std::optional<std::map<std::string, std::string>> SevenZipExtract(const std::string& sevenZip,
                                                                  const std::filesystem::path& chm,
                                                                  const std::filesystem::path& into);
// The names `7z l -slt` lists.
std::optional<std::vector<std::string>> SevenZipNames(const std::string& sevenZip,
                                                      const std::filesystem::path& chm);

} // namespace lfb::test
