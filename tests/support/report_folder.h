// The report's place for a test: a fresh temporary folder, and the files in it.
#pragma once

#include <optional>
#include <string>

namespace whole_run {

// A fresh folder for the report, named after the running test and removed afterwards.
class ReportFolder {
  public:
    ReportFolder();
    ~ReportFolder();
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;

    const std::string& path() const { return folder_; }
    std::string reportPath() const { return folder_ + "/tolvane.txt"; }

  private:
    std::string folder_;
};

// The bytes of a regular file, or nothing when there is none at the path.
std::optional<std::string> fileBytes(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace whole_run
