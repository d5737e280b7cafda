#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

// A fresh, empty temporary directory made the working directory for the life of the object;
// the previous working directory comes back and the directory goes away afterwards.
class ScratchDirectory {
public:
    ScratchDirectory() : previous_(std::filesystem::current_path())
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path()
              / ("seriesplot-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directory(path_);
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory()
    {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    static void WriteFile(const std::string& name, std::string_view bytes)
    {
        std::ofstream(name, std::ios::binary).write(bytes.data(),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
