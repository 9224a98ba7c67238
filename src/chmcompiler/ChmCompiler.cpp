#include "chmcompiler/ChmCompiler.h"

#include "chmcompiler/ItsfWriter.h"
#include "helpcompiler/HelpCompiler.h"
#include "version/Version.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace lfb::chm {
namespace fs = std::filesystem;
namespace {

bool ReadWhole(const fs::path& path, Bytes& out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), size);
    // A file that changed size meanwhile is read as far as it goes.
    out.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

void Include(std::vector<std::string>& files, const std::string& name) {
    if (!name.empty() &&
        std::none_of(files.begin(), files.end(), [&](const std::string& f) { return SameName(f, name); }))
        files.push_back(name);
}

std::string_view AsText(const Bytes& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

} // namespace

fs::path ChmPathFor(const fs::path& project) {
    const std::string ext = project.extension().string();
    const bool lower = !ext.empty() && std::all_of(ext.begin() + 1, ext.end(), [](char c) {
        return c >= 'a' && c <= 'z';
    });
    fs::path out = project;
    return out.replace_extension(lower ? ".chm" : ".CHM");
}

Bytes SystemFile(const HtmlHelpProject& project, const std::string& compiledName) {
    hc::ByteBuffer out;
    out.u32(3); // version
    auto text = [&out](unsigned code, const std::string& value) {
        out.u16(code);
        out.u16(static_cast<unsigned>(value.size() + 1));
        out.stringz(value);
    };
    if (!project.contentsFile.empty())
        text(0, project.contentsFile);
    if (!project.indexFile.empty())
        text(1, project.indexFile);
    text(2, project.defaultTopic);
    text(3, project.title);
    out.u16(4); // language, no DBCS, no full-text search, no K/A links, no time stamp
    out.u16(36);
    out.u32(project.languageId);
    out.zeros(32);
    text(6, compiledName);
    text(9, std::string("LeafBooks lfbchm ") + kVersion);
    return out.take();
}

ChmResult CompileChmProject(const fs::path& projectPath) {
    ChmResult result;
    Diagnostics& diag = result.diagnostics;
    result.helpFile = ChmPathFor(projectPath);
    Bytes projectText;
    if (!ReadWhole(projectPath, projectText)) {
        diag.error(hc::diag::FileNotFound, "File '" + projectPath.string() + "' not found.");
        return result;
    }
    const std::string projectName = projectPath.filename().string();
    HtmlHelpProject project = ReadHtmlHelpProject(AsText(projectText), projectName, diag);
    Include(project.files, project.contentsFile);
    Include(project.files, project.indexFile);
    if (project.files.empty()) {
        diag.error(hc::diag::NoValidFiles, projectName + ": no files to compile.");
        return result;
    }
    if (project.defaultTopic.empty()) {
        const auto page = std::find_if(project.files.begin(), project.files.end(), [&](const std::string& f) {
            return f != project.contentsFile && f != project.indexFile;
        });
        project.defaultTopic = page == project.files.end() ? project.files.front() : *page;
    } else if (std::none_of(project.files.begin(), project.files.end(),
                            [&](const std::string& f) { return SameName(f, project.defaultTopic); })) {
        diag.warning(diag::DefaultTopicMissing, projectName + ": the default topic '" +
                                                    project.defaultTopic + "' is not a file of the project.");
    }

    // Every file is looked for first, in the project's order, so that the log names them as
    // the project does; the pages are read again only as they are compressed.
    const fs::path folder = projectPath.parent_path();
    for (const std::string& name : project.files) {
        std::error_code ec;
        if (!fs::is_regular_file(folder / fs::u8path(name), ec)) {
            diag.error(hc::diag::FileNotFound, "File '" + name + "' not found.");
            continue;
        }
        if (name == project.contentsFile || name == project.indexFile) {
            Bytes sitemap;
            if (!ReadWhole(folder / fs::u8path(name), sitemap)) {
                diag.error(hc::diag::FileNotFound, "File '" + name + "' not found.");
                continue;
            }
            CheckSitemap(AsText(sitemap), name, project.files, diag);
        }
    }
    if (diag.hasErrors())
        return result;

    // The compressed section's files in the container's order; they wait compressed beside
    // the help file (else in the temporary folder, else in memory) until it is written.
    std::vector<std::string> order;
    order.reserve(project.files.size());
    for (const std::string& name : project.files)
        order.push_back("/" + name);
    std::sort(order.begin(), order.end(), NameLess);
    hc::TopicSpill content;
    std::error_code ec;
    if (!content.openFileIn(result.helpFile.parent_path().string()))
        content.openFileIn(fs::temp_directory_path(ec).string());
    ContainerWriter container(project.languageId, content);
    Bytes data;
    for (const std::string& name : order) {
        const std::string file = name.substr(1);
        if (!ReadWhole(folder / fs::u8path(file), data)) {
            diag.error(hc::diag::FileNotFound, "File '" + file + "' not found.");
            return result;
        }
        result.pageBytes += data.size();
        container.addCompressed(name, data);
    }
    container.addUncompressed({"/#SYSTEM", Section::Uncompressed,
                               SystemFile(project, result.helpFile.stem().string())});
    result.ok = hc::WriteFileAtomically(
        result.helpFile, [&container](hc::ByteSink& out) { return container.finish(out); },
        result.fileBytes, diag);
    return result;
}

} // namespace lfb::chm
