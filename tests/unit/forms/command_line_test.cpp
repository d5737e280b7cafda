/*
 * Checks which command line arguments are answered with a text and which are passed over. Each
 * row's arguments are handed to CommandLineAnswer as an array of char pointers, and what comes
 * back is sorted into one of three answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"

namespace {

enum class Answer { None, Usage, Version };

struct Case {
    std::vector<std::string> arguments;
    Answer answer;
};

const Case cases[] = {
    {{}, Answer::None},
    // What a launcher appends, Qt's own options and unknown ones are all ignored.
    {{"/home/user/data"}, Answer::None},
    {{"-platform", "offscreen"}, Answer::None},
    {{"-h"}, Answer::None},
    {{"--Help"}, Answer::None},
    {{"--help=x"}, Answer::None},
    {{"help"}, Answer::None},
    {{""}, Answer::None},
    {{"--help"}, Answer::Usage},
    {{"--version"}, Answer::Version},
    {{"/home/user/data", "--help"}, Answer::Usage},
    {{"--version", "--help"}, Answer::Version},
    {{"--help", "--version"}, Answer::Usage},
};

Answer AnswerOf(std::vector<std::string> arguments)
{
    // The pointers lead into the strings of arguments, which must not change until the answer is
    // there. No program name goes in front.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    const auto text = CommandLineAnswer(argv);
    if (!text)
        return Answer::None;
    // Any text without the usage opening counts as the version; its wording is not checked.
    return text->starts_with("Usage: seriesplot ") ? Answer::Usage : Answer::Version;
}

TEST(CommandLineAnswer, OnlyHelpAndVersionAreAnsweredAndTheFirstWins)
{
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += " '" + argument + "'";
        EXPECT_EQ(AnswerOf(c.arguments), c.answer) << "arguments" << shown;
    }
}

}  // namespace
