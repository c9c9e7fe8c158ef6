#include "platform/catalogue/CatalogueHost.h"

namespace {
// The host made last (the application), until it goes.
CatalogueHost* host = nullptr;
} // namespace

CatalogueHost* CatalogueHost::active()
{
    return host;
}

CatalogueHost::CatalogueHost()
{
    host = this;
}

CatalogueHost::~CatalogueHost()
{
    if (host == this)
        host = nullptr;
}
