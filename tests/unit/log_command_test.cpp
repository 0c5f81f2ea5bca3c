// The checker's log command when the disk fills up while it writes the page: it says the page
// is not written, and leaves no page cut short under the page's name. The full disk is played
// by a limit on the size of a file (POSIX), so these tests run natively.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/unit/support/tree_files.h"
#include "vtlcheck/log_command.h"

namespace {

constexpr char kLog[] =
    u8"\xEF\xBB\xBFコンピューター,ユーザー,スクリプト,開始,終了,計時秒,実時間秒,終了理由,延長回数,報告回数,暗証拒否回数,時限秒\r\n"
    u8"PC-01,山田,C:\\授業\\予定表.VTL,2026-12-18T09:00:00+09:00,2026-12-18T10:00:00+09:00,3600,3600,時限,0,1,0,3600\r\n"
    u8"PC-02,能登,C:\\授業\\ソフト.VTL,2026-12-17T13:00:00+09:00,2026-12-17T13:30:00+09:00,1800,1800,時限,0,0,0,3600\r\n";

// While it lives, a write past limit bytes of any file fails as on a full disk (EFBIG, the
// signal that would end the process ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &before_);
    rlimit lowered = before_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  rlimit before_{};
  void (*handler_)(int) = nullptr;
};

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

TEST(LogCommand, APageTheDiskCutsShortIsNotLeftBehind) {
  char folder[] = "/tmp/記録表ソ-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string log = std::string(folder) + "/予定表.log.csv";
  const std::string page = std::string(folder) + "/予定表.log.html";
  std::FILE* file = std::fopen(log.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs(kLog, file);
  std::fclose(file);
  constexpr rlim_t kRoom = 2048;

  struct Case {
    const char* name;
    bool earlierPage;  // a page of an earlier run was there
  } cases[] = {{"a first page", false}, {"over an earlier page", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.earlierPage) {
      ASSERT_EQ(RunLogCommand(log.c_str(), false, OutputEncoding::kUtf8), kLogPageWritten);
    }
    int result;
    {
      FileSizeLimit limit(kRoom);
      result = RunLogCommand(log.c_str(), false, OutputEncoding::kUtf8);
    }
    EXPECT_EQ(result, kLogPageUnwritten);
    std::string left;
    EXPECT_FALSE(Exists(page)) << "a page of " << (ReadFile(page, &left), left.size()) << " bytes stays";
  }

  // With room the same page is written whole, and it is larger than the room above.
  ASSERT_EQ(RunLogCommand(log.c_str(), false, OutputEncoding::kUtf8), kLogPageWritten);
  std::string whole;
  ASSERT_TRUE(ReadFile(page, &whole));
  EXPECT_GT(whole.size(), kRoom);
  EXPECT_NE(whole.find("</html>"), std::string::npos);

  std::remove(page.c_str());
  std::remove(log.c_str());
  rmdir(folder);
}

}  // namespace
#endif
