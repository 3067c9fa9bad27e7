#pragma once
// A session of the real executable in a folder of its own: its own profile and analytics files,
// a fixed clock, frame time and seed, so a driven run reads the same every time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace rb::test {

class SessionTest : public ::testing::Test {
protected:
  // `tag` names the folder, so concurrent test programs never share one.
  explicit SessionTest(std::string tag) : tag_(std::move(tag)) {}

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / (tag_ + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    profile_ = (dir_ / "profile.db").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::vector<std::string> args(const std::string& scene, int seed) const {
    return {RAGBLADE_BINARY, "--drive", "--scene", scene, "--seed", std::to_string(seed), "--profile", profile_,
            "--now", "2026-03-01T12:00:00", "--dt", "0.0166667", "--set", "analytics.path=" + (dir_ / "events.jsonl").string()};
  }

  std::filesystem::path dir_;
  std::string profile_;

private:
  std::string tag_;
};

}  // namespace rb::test
