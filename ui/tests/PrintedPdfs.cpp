// This file implements the finding of the printing tests' PDF files.
#include "PrintedPdfs.h"

#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

#include "WinApi.h"

std::string PdfFolder() {
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "/root") + "/PDF";
}

std::string UniqueTitle(const char* Stem) {
  return std::string(Stem) + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(std::random_device()());
}

bool WholePdf(const std::string& Path) {
  FILE* file = std::fopen(Path.c_str(), "rb");
  if (!file) return false;
  char tail[16] = "";
  std::size_t read = 0;
  if (std::fseek(file, -long(sizeof(tail)), SEEK_END) == 0) read = std::fread(tail, 1, sizeof(tail), file);
  std::fclose(file);
  return std::string(tail, read).find("%%EOF") != std::string::npos;
}

namespace {

// The whole PDFs of the jobs titled Title now in the folder, oldest first.
std::vector<std::string> WholePdfsNow(const std::string& Title) {
  std::vector<std::pair<long long, std::string>> files;
  if (DIR* dir = opendir(PdfFolder().c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string n = e->d_name;
      if (n.find(Title) == std::string::npos || n.size() < 4 || n.substr(n.size() - 4) != ".pdf") continue;
      std::string path = PdfFolder() + "/" + n;
      if (!WholePdf(path)) continue;
      struct stat st {};
      stat(path.c_str(), &st);
      files.emplace_back(static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec, path);
    }
    closedir(dir);
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> found;
  for (auto& f : files) found.push_back(f.second);
  return found;
}

// Tells of the changes to the printer's folder: a file written and closed, moved in or changed in
// its attributes (the spooler hands the file to the job's owner once written). Until the folder
// exists, its parent is watched for the folder's coming, and the folder then in its place.
class TFolderChanges {
 public:
  explicit TFolderChanges(const std::string& Folder) : FFolder(Folder), FNotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    Watch();
  }
  ~TFolderChanges() {
    if (FNotify >= 0) close(FNotify);
  }
  TFolderChanges(const TFolderChanges&) = delete;
  TFolderChanges& operator=(const TFolderChanges&) = delete;
  bool Usable() const { return FNotify >= 0 && FWatch >= 0; }
  // Waits until something changed or Milliseconds went by, and takes what was told.
  void Await(int Milliseconds) {
    pollfd p{FNotify, POLLIN, 0};
    if (poll(&p, 1, Milliseconds) > 0) {
      alignas(inotify_event) char buffer[4096];
      while (read(FNotify, buffer, sizeof(buffer)) > 0) {
      }
    }
    if (!FOnFolder) Watch();
  }

 private:
  void Watch() {
    if (FNotify < 0) return;
    int folder = inotify_add_watch(FNotify, FFolder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB | IN_CREATE);
    if (folder >= 0) {
      if (FWatch >= 0 && !FOnFolder) inotify_rm_watch(FNotify, FWatch);
      FWatch = folder;
      FOnFolder = true;
    } else if (FWatch < 0) {
      std::string parent = FFolder.substr(0, FFolder.find_last_of('/'));
      FWatch = inotify_add_watch(FNotify, parent.empty() ? "/" : parent.c_str(), IN_CREATE | IN_MOVED_TO);
    }
  }
  std::string FFolder;
  int FNotify;
  int FWatch = -1;
  bool FOnFolder = false;
};

}  // namespace

std::vector<std::string> WaitForPdfs(const std::string& Title, std::size_t Count) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + seconds(60);
  // Watched before the first look, so that no file written between the look and the wait is missed.
  TFolderChanges changes(PdfFolder());
  for (;;) {
    std::vector<std::string> found = WholePdfsNow(Title);
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (found.size() >= Count || left <= 0) return found;
    // Without a watch (no inotify, no folder nor parent) the folder is looked at again each second.
    changes.Await(changes.Usable() ? int(left) : int(std::min<long long>(left, 1000)));
  }
}

std::string HostCommand(const std::string& Command) {
  std::string text;
  if (FILE* pipe = popen((Command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

std::string SpoolerJobName(const std::string& Pdf) {
  // cups-pdf ends the file's name with "-job_<id>.pdf". Only that job is asked for: the spooler's
  // history may hold a name that is no UTF-8 (a title a Wine without the conversion sent), and
  // ipptool then prints nothing for a query over every job.
  const std::size_t mark = Pdf.rfind("-job_");
  if (mark == std::string::npos) return std::string();
  const std::string id = Pdf.substr(mark + 5, Pdf.size() - (mark + 5) - 4);
  if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return std::string();
  const std::string query =
      "ipptool -c -d job=" + id + " ipp://localhost/printers/PDF /dev/stdin <<'IPP'\n"
      "{\nOPERATION Get-Job-Attributes\nGROUP operation-attributes-tag\n"
      "ATTR charset attributes-charset utf-8\nATTR language attributes-natural-language en\n"
      "ATTR uri printer-uri $uri\nATTR integer job-id $job\nATTR name requesting-user-name root\n"
      "ATTR keyword requested-attributes job-name\nDISPLAY job-name\n}\nIPP\n";
  // The CSV's first line is the column's title, the second the name.
  std::string lines = HostCommand(query);
  const std::size_t first = lines.find('\n');
  if (first == std::string::npos) return std::string();
  std::string name = lines.substr(first + 1);
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  return name;
}

std::string PdfText(const std::string& Path) { return HostCommand("pdftotext -layout -enc UTF-8 '" + Path + "' -"); }

std::vector<std::string> PdfPages(const std::string& Path) {
  std::string text = PdfText(Path);
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (;;) {
    std::size_t ff = text.find('\f', start);
    if (ff == std::string::npos) break;
    pages.push_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  return pages;
}
