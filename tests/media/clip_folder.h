/*
 * Gives the media tests a folder of generated clips and a way to wait while Qt events are handled.
 * The first call of clipFolder() writes the clips, and the folder goes when the program's static
 * objects are destroyed. The process id in its name keeps test programs that run side by side
 * apart.
 */
#pragma once

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/fixtures/clip_generator.h"

namespace media_tests {

// The generated clips, written once per test program into a temporary folder.
inline const std::filesystem::path& clipFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            path = std::filesystem::temp_directory_path() /
                   ("velluminar-clips-" + std::to_string(QCoreApplication::applicationPid()));
            std::filesystem::create_directories(path);
            for (const auto& clip : fixtures::standardClips()) {
                auto status = fixtures::writeClip(path / clip.fileName, clip.recipe);
                // Throwing here leaves the static object unconstructed, so the next call of
                // clipFolder() tries again.
                if (!status) throw std::runtime_error(status.message());
            }
            for (const auto& clip : fixtures::realWorldClips()) {
                auto status = fixtures::writeRealWorldClip(path, clip);
                if (!status) throw std::runtime_error(status.message());
            }
            for (const char* sound : {"sound.wav", "sound.mp3"}) {
                auto status = fixtures::writeSound(path / sound, 2.0);
                if (!status) throw std::runtime_error(status.message());
            }
        }
        ~Folder() {
            // With an error code remove_all reports a failure instead of throwing, which in a
            // destructor would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Runs the event loop until `done` holds or a generous time-out passes.
inline bool processEventsUntil(const std::function<bool()>& done,
                               std::chrono::seconds timeout = std::chrono::seconds(60)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so one that already holds returns true without
    // any event being handled.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace media_tests
