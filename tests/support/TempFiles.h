#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

/** A private folder under the system's temp folder for fixture files, removed with the object. */
class TempFiles {
public:
    TempFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qor-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            mDir = pattern;
        EXPECT_FALSE(mDir.empty()) << "cannot create a temp folder";
    }
    ~TempFiles() {
        std::error_code ignored;
        if (!mDir.empty())
            std::filesystem::remove_all(mDir, ignored);
    }
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;

    /** Writes a file of that name with that text; returns its path. */
    std::string write(const std::string& name, const std::string& text) const {
        const std::string path = this->path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    /** The path a file of that name has (or would have) in the folder. */
    std::string path(const std::string& name) const { return (mDir / name).string(); }

private:
    std::filesystem::path mDir;
};
