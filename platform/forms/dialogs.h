#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The modal message dialog: no icon, the application title as caption, the text wrapped at half
// the screen's width, one OK button that Enter and Esc press too, centred on the screen.
void ShowMessage(const std::string& text);

// Keeps the program responsive while a long command runs on this thread. Once the command has run
// for about half a second, a modal progress dialog opens over the main form: the application title
// as caption, the name of the file being read, a bar of the bytes done over all bytes, and a
// Cancel button (Esc too). The main form keeps repainting behind it but takes no clicks or keys.
// Closing the main form while one exists cancels the command; the form closes once it returns.
// What a long command is doing to the file it names.
enum class TProgressStep { Reading, Sorting };

class TProgress {
public:
    TProgress();
    ~TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // Called often (every few tens of milliseconds) by the command: shows where it stands and
    // handles the events that came in meanwhile. Returns false once the user has cancelled.
    // While sorting, the bar moves on its own, since how far a sort is cannot be told.
    bool Update(const std::string& fileName, std::uint64_t done, std::uint64_t total,
                TProgressStep step = TProgressStep::Reading);

private:
    struct Native;
    std::unique_ptr<Native> native_;
};
