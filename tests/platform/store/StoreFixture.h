// A fresh folder per test and a store that starts empty and detached, so tests never see each
// other's keys through the process-wide preference store.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/store/Preferences.h"

namespace leanline_test {

class StoreTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "leanline-store-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        dir_ = buf.data();
        ResetStore();
    }
    void TearDown() override {
        ResetStore();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    static void ResetStore() {
        engine::Preferences::Close();
        engine::Preferences::DeleteAll();
        engine::Preferences::Save();
    }

    std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }

    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Files in the test folder whose name starts with `prefix`.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(dir_)) {
            std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0) out.push_back(e.path().string());
        }
        return out;
    }

    std::string dir_;
};

}  // namespace leanline_test
