#pragma once

#include "services/http/HttpExchange.h"

#include "compat/win32/registry/registry.h"

#include <string>

namespace services {

// One advertisement package: its download, unpacking, files and registry entry. The package lives in
// packagesDirectory/<id> (a host path) and its entry under registryKey\<id>, the id always written in
// plain decimal, so the entry, the folder and the settings' table name the package alike.
class AdUpdater {
public:
    AdUpdater(int id, std::string packagesDirectory, std::string registryKey);
    virtual ~AdUpdater() = default;

    int getId() const { return id; }
    const std::string& getFileNameUrl() const { return fileUrl; }
    void setFileNameUrl(const std::string& url) { fileUrl = url; }
    const std::string& getGameIds() const { return gameIds; }
    void setGameIds(const std::string& ids) { gameIds = ids; }
    std::string directory() const;

    // Makes sure the package is unpacked; true when it is there whole afterwards (its index.html
    // present). It is unpacked aside and put in place once every entry has been through; what a cut-off
    // run left goes first. A package that cannot be fetched, or that is fetched but not whole, is told
    // once (tellFailedPackage).
    virtual bool update(const HttpLimits& limits);
    // Deletes the package's folder and its unpacking folder; nothing without a packages' folder.
    virtual void deleteFiles();
    // Writes "filenameurl" and "gameids" into the package's key, creating it when it is missing. These are
    // two writes: a run killed between them leaves a half entry, which loadEntry refuses and the next
    // merge that does not offer the package clears, with its folder (ServiceShell::mergeAds).
    virtual void saveEntry();
    // Deletes the package's key; anything a hand edit put below it goes too.
    virtual void deleteEntry();
    // Reads both values from the package's key below `adsKey` (the open "...\ads" key); true only when
    // the key opens and both are present as REG_SZ.
    virtual bool loadEntry(HKEY adsKey);

private:
    int id;
    std::string fileUrl;
    std::string gameIds;
    std::string packagesDirectory;
    std::string registryKey;
};

} // namespace services
