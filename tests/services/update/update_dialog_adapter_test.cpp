/*
 * Checks that UpdateDialogAdapter runs an update check and writes its outcome into a UiRecord.
 * Loopback servers answer with fixed bodies, and the test reads the record's code and texts after
 * each check. An offered update, no update, and an empty address each give their own code.
 */
#include "services/update/UpdateDialogAdapter.h"

#include "tests/services/LoopbackServer.h"

#include "platform/native/UiRecord.h"

#include <gtest/gtest.h>

using services::testing::LoopbackServer;

TEST(UpdateDialogAdapter, HandsTheCheckToTheDialogRecord)
{
    services::ServiceShell shell;
    shell.limits.readTimeoutMs = 500;
    services::UpdateDialogAdapter adapter(shell);
    UpdateCheckService::Query query;
    // Before any check has run, there is no query to hand over.
    EXPECT_FALSE(adapter.updateQuery(query));

    LoopbackServer server("HTTP/1.1 200 OK\r\n\r\nCheckDownloadableUpdate\nTRUE\n2.0\n0\n0\n");
    UiRecord record;
    adapter.checkForUpdate(true, server.url("/check"), 6, "1.0", &record);
    EXPECT_EQ(record.getCode(), UiRecord::UpdateAvailable);
    EXPECT_EQ(record.getText1(), "2.0");
    EXPECT_EQ(record.getText2(), " ");

    LoopbackServer none("HTTP/1.1 200 OK\r\n\r\nCheckDownloadableUpdate\nfalse\n1.0\n0\n");
    adapter.checkForUpdate(true, none.url("/check"), 6, "1.0", &record);
    EXPECT_EQ(record.getCode(), UiRecord::NoUpdate);
    EXPECT_EQ(record.getText1(), "1.0");

    adapter.checkForUpdate(true, "", 6, "1.0", &record);
    EXPECT_EQ(record.getCode(), UiRecord::CheckFailed);
}
