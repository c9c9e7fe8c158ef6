// The service shell's texts by number. The number is a text's place in the property file's
// "RES_ZEVUZUDED_SETTINGS" and in the shell's text record, which the update dialog, the update run's
// words on the terminal and the crash report's box read by it: these are stored places and never change.
// They are named here, in the lowest layer that reads them (the update dialog), for the shell and the
// program entry to share.
#pragma once

enum ServiceText : int {
    // The dialog's title; the caption is text 1 followed by text 0.
    kServiceTextGameName = 0,
    kServiceTextCaptionStart = 1,
    // An update is offered ("%s": the version line), then what to do about it, as the dialog or a
    // forced check offers it.
    kServiceTextUpdateReady = 2,
    kServiceTextGetItOrPlay = 3,
    kServiceTextGetIt = 4,
    // The status bar and the version label ("%s%s").
    kServiceTextVersionLine = 5,
    // The check's stages.
    kServiceTextChecking = 6,
    kServiceTextConnecting = 7,
    kServiceTextDownloading = 8,
    kServiceTextDone = 9,
    // The buttons' words; "Close" is the last button of a forced check that offers nothing.
    kServiceTextClose = 10,
    kServiceTextHelp = 11,
    kServiceTextLater = 12,
    kServiceTextDownload = 13,
    kServiceTextTryAgain = 14,
    kServiceTextCheckNow = 15,
    kServiceTextCancel = 16,
    kServiceTextContinue = 17,
    kServiceTextYes = 18,
    kServiceTextNo = 19,
    kServiceTextOk = 20,
    kServiceTextBack = 21,
    // The dialog's pages, each as the periodic check and the forced check word it: the offer to check
    // ("%d": the days between checks), the check under way, nothing to offer, a check that failed.
    kServiceTextOffer = 22,
    kServiceTextOfferForced = 23,
    kServiceTextLooking = 24,
    kServiceTextNoUpdate = 25,
    kServiceTextNoUpdateForced = 26,
    kServiceTextCheckFailed = 27,
    kServiceTextCheckFailedForced = 28,
    kServiceTextError = 29,
    kServiceTextUpdateTitle = 30,
    // The crash report's box: its caption and its question.
    kServiceTextReportCaption = 31,
    kServiceTextReportQuestion = 32,
    // Decimal numbers: the title's point size and its height in pixels.
    kServiceTextTitlePoints = 33,
    kServiceTextTitleHeight = 34,
};

// How many texts the property file holds and the start-up record carries.
constexpr int kServiceTextCount = kServiceTextTitleHeight + 1;

// A text's built-in word: what the game's own code says where the record lacks the text, or null where
// the text is the record's alone.
struct ServiceTextWord {
    ServiceText text;
    const char* word;
};

// One row for every text, in the enum's order, so that the crash report's box, the fatal box and the
// update run's words on the terminal still read when the property file could not be read. A row left
// out or out of place, or a text said without a record that has no word, fails the build (below).
inline constexpr ServiceTextWord kServiceTextWords[] = {
    {kServiceTextGameName, nullptr},
    {kServiceTextCaptionStart, nullptr},
    {kServiceTextUpdateReady, "A new version of the game is ready: %s"},
    {kServiceTextGetItOrPlay, nullptr},
    {kServiceTextGetIt, nullptr},
    {kServiceTextVersionLine, nullptr},
    {kServiceTextChecking, nullptr},
    {kServiceTextConnecting, nullptr},
    {kServiceTextDownloading, nullptr},
    {kServiceTextDone, nullptr},
    {kServiceTextClose, nullptr},
    {kServiceTextHelp, nullptr},
    {kServiceTextLater, nullptr},
    {kServiceTextDownload, "Download"},
    {kServiceTextTryAgain, nullptr},
    {kServiceTextCheckNow, nullptr},
    {kServiceTextCancel, nullptr},
    {kServiceTextContinue, nullptr},
    {kServiceTextYes, nullptr},
    {kServiceTextNo, nullptr},
    {kServiceTextOk, nullptr},
    {kServiceTextBack, nullptr},
    {kServiceTextOffer, nullptr},
    {kServiceTextOfferForced, nullptr},
    {kServiceTextLooking, nullptr},
    {kServiceTextNoUpdate, nullptr},
    {kServiceTextNoUpdateForced, "You have the newest version."},
    {kServiceTextCheckFailed, nullptr},
    {kServiceTextCheckFailedForced, "The check did not work. Please check your Internet connection and try again."},
    {kServiceTextError, nullptr},
    {kServiceTextUpdateTitle, nullptr},
    {kServiceTextReportCaption, "Fatal exception."},
    {kServiceTextReportQuestion,
     "Something went wrong with the program.\nAn error report has been created and can be sent to "
     "Vantrel.\nThis report will help us to find the cause of the problem.\nSending the report "
     "requires an active Internet connection.\n\nWould you like to send the error report?"},
    {kServiceTextTitlePoints, nullptr},
    {kServiceTextTitleHeight, nullptr},
};

// The texts the program says where the record may lack them: the update run's outcome on the terminal
// (ServiceShell::describeUpdateResult), the crash report's box and the fatal box's caption.
inline constexpr ServiceText kServiceTextsSaidWithoutRecord[] = {
    kServiceTextUpdateReady, kServiceTextNoUpdateForced, kServiceTextCheckFailedForced,
    kServiceTextDownload,    kServiceTextReportCaption,  kServiceTextReportQuestion,
};

constexpr bool serviceTextRowsFollowTheEnum()
{
    for (int i = 0; i < kServiceTextCount; ++i)
        if (kServiceTextWords[i].text != i)
            return false;
    return true;
}

constexpr bool serviceTextsSaidWithoutRecordHaveWords()
{
    for (ServiceText text : kServiceTextsSaidWithoutRecord)
        if (kServiceTextWords[text].word == nullptr || kServiceTextWords[text].word[0] == '\0')
            return false;
    return true;
}

static_assert(sizeof kServiceTextWords / sizeof kServiceTextWords[0] == kServiceTextCount,
              "every text needs its row in kServiceTextWords");
static_assert(serviceTextRowsFollowTheEnum(), "the rows of kServiceTextWords follow the enum, one for each text");
static_assert(serviceTextsSaidWithoutRecordHaveWords(), "a text said without a record needs a built-in word");

// The text's built-in word, or null where the text is the record's alone (or no text at all).
constexpr const char* serviceTextFallback(ServiceText text)
{
    return text >= 0 && text < kServiceTextCount ? kServiceTextWords[text].word : nullptr;
}
