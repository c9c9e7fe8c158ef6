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

// The words the game's own code says where the record lacks a text, so that the crash report's box,
// the fatal box and the update run's words on the terminal still read when the property file could not
// be read. Every other text is the record's alone: null.
constexpr const char* serviceTextFallback(ServiceText text)
{
    switch (text) {
    case kServiceTextReportCaption: return "Fatal exception.";
    case kServiceTextReportQuestion:
        return "Something went wrong with the program.\nAn error report has been created and can be sent to "
               "Vantrel.\nThis report will help us to find the cause of the problem.\nSending the report "
               "requires an active Internet connection.\n\nWould you like to send the error report?";
    case kServiceTextUpdateReady: return "A new version of the game is ready: %s";
    case kServiceTextNoUpdateForced: return "You have the newest version.";
    case kServiceTextCheckFailedForced:
        return "The check did not work. Please check your Internet connection and try again.";
    case kServiceTextDownload: return "Download";
    default: return nullptr;
    }
}
