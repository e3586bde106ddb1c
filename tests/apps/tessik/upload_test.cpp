#include <gtest/gtest.h>

#include "apps/tessik/save_commands.h"
#include "image/q_dib.h"
#include "tests/net/net_fixture.h"
#include "tests/platform/fake_host.h"
#include "tests/support/sample_gons.h"

namespace {

// The upload sends the model's web export, and a refused upload opens
// nothing and says so.
TEST_F(UploadTest, TessikRefusedUploadOpensNothing) {
  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  server.Script("/up/upload.php", {403, "", {}});
  GonsA model;
  model.push_back(RedBox());
  int previews = 0;
  const PreviewMaker preview = [&](const d3D_PgonsA&, const std::wstring& path) {
    ++previews;
    q_DIB dib;
    return dib.Create(8, 8) && DIB_Save(dib, path.c_str());
  };
  EXPECT_FALSE(Upload_and_open(scratch.file("part.stl", "solid"), model, L"", preview));
  EXPECT_EQ(previews, 1);
  // No check text: the first request is the page's set.
  ASSERT_FALSE(server.requests().empty());
  EXPECT_EQ(server.requests()[0].body.find("_check.txt"), std::string::npos);
  EXPECT_FALSE(host.clipboard.has_value());
}

}  // namespace
