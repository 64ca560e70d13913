#pragma once
// tarvolin-extract writing onto a disk that fills up: a small tmpfs mounted in a
// mount namespace of the run's own (unshare needs no privileges for that), whose
// content is copied out before the namespace ends.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

namespace testing_support {

struct SmallDiskRun {
  bool mounted = false;  // the small disk was there: unshare and tmpfs may be refused, as in some containers
  int status = -1;
  std::string errors;             // what the tool wrote to standard error
  std::vector<std::string> left;  // what it left on the disk, as treeOf lists it
  std::filesystem::path copy;     // a copy of the disk's content
};

// Runs `tarvolin-extract OPTIONS ARCHIVE DISK` with DISK a tmpfs of kib KiB;
// name tells this run's files in scratch apart from another's.
inline SmallDiskRun extractOntoSmallDisk(const ScratchFolder& scratch, const std::string& options,
                                         const std::string& archive, int kib, const std::string& name) {
  const std::string disk = scratch / (name + "-disk");
  SmallDiskRun run;
  run.copy = scratch / name;
  std::filesystem::create_directories(disk);
  std::filesystem::create_directories(run.copy);
  const std::string script = scratch / (name + ".sh");
  const std::string errors = scratch / (name + ".err");
  const std::string mounted = scratch / (name + ".mounted");
  std::ofstream(script) << "mount -t tmpfs -o size=" << kib << "k tmpfs '" << disk << "' || exit 1\n: >'" << mounted
                        << "'\n'" << TARVOLIN_EXTRACT << "' " << options << " '" << archive << "' '" << disk << "' 2>'"
                        << errors << "'\nstatus=$?\ncp -a '" << disk << "/.' '" << run.copy.string()
                        << "/'\nexit $status\n";
  const int status = std::system(("unshare -rm sh '" + script + "'").c_str());
  run.mounted = std::filesystem::exists(mounted);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = readFile(errors);
  run.left = treeOf(run.copy);
  return run;
}

// On a disk with room for the members in fits (name and content) and not the next, more threads
// must leave what one thread leaves and report the same failures, the first of them saying that
// the disk is full, in the words given.
inline void expectFullDiskAsOnOneThread(const ScratchFolder& scratch, const std::string& archive, int kib,
                                        const std::vector<std::pair<std::string, std::string>>& fits,
                                        const std::string& diskFull) {
  const SmallDiskRun one = extractOntoSmallDisk(scratch, "--threads 1", archive, kib, "one");
  if (!one.mounted) GTEST_SKIP() << "no small disk: unshare could not mount a tmpfs here";
  EXPECT_NE(one.status, 0);
  EXPECT_NE(one.errors.find(" - " + diskFull), std::string::npos) << one.errors;
  std::vector<std::string> names;
  for (const auto& [name, content] : fits) {
    names.push_back(name);
    EXPECT_EQ(readFile(one.copy / name), content) << name;
  }
  EXPECT_EQ(one.left, names);
  for (const char* threads : {"2", "4"}) {
    const SmallDiskRun many = extractOntoSmallDisk(scratch, std::string("--threads ") + threads, archive, kib, threads);
    EXPECT_EQ(many.status, one.status) << threads << " threads";
    EXPECT_EQ(many.errors, one.errors) << threads << " threads";
    EXPECT_EQ(many.left, one.left) << threads << " threads";
  }
}

}  // namespace testing_support
