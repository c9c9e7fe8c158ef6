#include "runtime/AdSdk.h"

namespace {
// Constructed by the static initialisation of this file, before the program entry.
AdSdk theAdSdk;
// Constant-initialised, so a front end may put itself here from its own static initialisation.
AdSdkOperations* operationsBehind = nullptr;
} // namespace

AdSdk& AdSdk::instance()
{
    return theAdSdk;
}

void AdSdk::setOperations(AdSdkOperations* operations)
{
    operationsBehind = operations;
}

void AdSdk::initAdSdk(int signedOut)
{
    if (operationsBehind != nullptr)
        operationsBehind->initAdSdk(signedOut);
}

void AdSdk::updateAdLogo(const std::string& archivePath, std::string& logoPath, std::string& text)
{
    if (operationsBehind != nullptr)
        operationsBehind->updateAdLogo(archivePath, logoPath, text);
}
