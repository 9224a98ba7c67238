#include "PrivateCups.h"

#include "RunProgram.h"
#include "platform/cups/CupsConnection.h"

#include <cups/cups.h>

#include <fcntl.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace lfb::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kCupsPdfBackend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* kCupsPdfConfigFolder = "/etc/cups";

std::string Tail(const std::string& path, std::size_t bytes = 600) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

bool Reachable() {
    const cups::Connection http;
    return static_cast<bool>(http);
}

} // namespace

PrivateCups::PrivateCups() {
    std::string tmpl = "/tmp/lfbcupsXXXXXX";
    if (::mkdtemp(tmpl.data()))
        root_ = tmpl;
    socket_ = root_ + "/cups.sock";
}

PrivateCups::~PrivateCups() {
    stop();
    for (const std::string& file : systemFiles_)
        ::unlink(file.c_str());
    std::error_code ec;
    if (!root_.empty())
        fs::remove_all(root_, ec);
}

std::string PrivateCups::start() {
    if (root_.empty())
        return "no private folder for the spooler";
    if (::access(kCupsd, X_OK) != 0)
        return std::string("no CUPS daemon (") + kCupsd + "): install the Debian package cups";
    // The filters run as the spooler's user: they must reach the spool inside this folder.
    ::chmod(root_.c_str(), 0755);
    for (const char* sub : {"spool", "cache", "state", "log", "out"})
        fs::create_directories(root_ + "/" + sub);
    ::chmod((root_ + "/out").c_str(), 0777);
    std::ofstream(root_ + "/cupsd.conf")
        << "LogLevel info\nListen " << socket_ << "\nBrowsing Off\nWebInterface No\n"
        << "DefaultAuthType None\nMaxJobs 0\nPreserveJobHistory Yes\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream(root_ + "/cups-files.conf")
        << "ServerRoot " << root_ << "\nRequestRoot " << root_ << "/spool\n"
        << "CacheDir " << root_ << "/cache\nStateDir " << root_ << "/state\n"
        << "TempDir " << root_ << "/spool\nErrorLog " << root_ << "/log/error_log\n"
        << "AccessLog " << root_ << "/log/access_log\nPageLog " << root_ << "/log/page_log\n"
        << "Printcap " << root_ << "/printcap\nFileDevice Yes\n"
        << "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";

    const std::string conf = root_ + "/cupsd.conf", files = root_ + "/cups-files.conf";
    const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = root_ + "/log/cupsd.out";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int spawned = posix_spawn(&daemon_, kCupsd, &actions, nullptr,
                                    const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        daemon_ = -1;
        return "cupsd could not be started";
    }
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    cupsSetServer(socket_.c_str());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(daemon_, &status, WNOHANG) == daemon_) {
            daemon_ = -1;
            return "cupsd stopped at once: " + Tail(log) + Tail(root_ + "/log/error_log");
        }
        if (fs::exists(socket_) && Reachable())
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop();
    return "cupsd did not answer within 15 s: " + Tail(root_ + "/log/error_log");
}

void PrivateCups::stop() {
    if (daemon_ <= 0)
        return;
    ::kill(daemon_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(daemon_, nullptr, WNOHANG) == daemon_) {
            daemon_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(daemon_, SIGKILL);
    ::waitpid(daemon_, nullptr, 0);
    daemon_ = -1;
}

std::string PrivateCups::admin(const std::string& program, const std::vector<std::string>& args) {
    const ProgramResult r =
        RunProgram("/usr/sbin/" + program, {.args = args, .env = {{"CUPS_SERVER", socket_}}});
    if (r.status == 0)
        return {};
    return program + " failed (" + std::to_string(r.status) + "): " + r.err + r.out;
}

std::string PrivateCups::addQueue(const std::string& name, const std::vector<std::string>& args) {
    std::vector<std::string> all{"-p", name, "-E"};
    all.insert(all.end(), args.begin(), args.end());
    return admin("lpadmin", all);
}

std::string PrivateCups::output(const std::string& name) const {
    return root_ + "/out/" + name + ".out";
}

std::string PrivateCups::outputFolder(const std::string& name) const {
    return root_ + "/out/" + name;
}

std::string PrivateCups::addTextOnlyQueue(const std::string& name,
                                          const std::string& description) {
    return addQueue(name, {"-v", "file://" + output(name), "-m",
                           "drv:///cupsfilters.drv/textonly.ppd", "-D", description});
}

std::string PrivateCups::addPdfQueue(const std::string& name) {
    return addQueue(name, {"-v", "file://" + output(name), "-P",
                           "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd", "-D",
                           "PDF file " + name});
}

std::string PrivateCups::addCupsPdfQueue(const std::string& name) {
    if (::geteuid() != 0 || ::access(kCupsPdfBackend, F_OK) != 0)
        return "cups-pdf needs root and its backend (Debian printer-driver-cups-pdf)";
    // cups-pdf reads its settings from /etc/cups only: one file of this queue's own.
    const std::string config = std::string(kCupsPdfConfigFolder) + "/cups-pdf-" + name + ".conf";
    fs::create_directories(outputFolder(name));
    ::chmod(outputFolder(name).c_str(), 0777);
    std::ofstream(config) << "Out " << outputFolder(name) << "\nAnonDirName " << outputFolder(name)
                          << "\nSpool " << root_ << "/cups-pdf-spool\nLog " << root_
                          << "/log\nLabel 1\n";
    if (!fs::exists(config))
        return "cannot write " + config;
    systemFiles_.push_back(config);
    return addQueue(name, {"-v", "cups-pdf:/" + name, "-P",
                           "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", "-D", "cups-pdf " + name});
}

int PrivateCups::jobCount() const {
    const cups::Connection http;
    if (!http)
        return -1;
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(http.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
}

bool PrivateCups::waitUntilIdle(double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        const cups::Connection http;
        cups_job_t* jobs = nullptr;
        const int active =
            http ? cupsGetJobs2(http.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE) : -1;
        cupsFreeJobs(std::max(0, active), jobs);
        if (active == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace lfb::test
