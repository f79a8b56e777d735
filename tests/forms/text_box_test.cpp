// The note pad: a multi-line text box edited by the layer alone.
#include <gtest/gtest.h>

#include <string>

#include "forms_driver.h"
#include "platform/keys.h"
#include "shell/ft757_layout.h"

namespace {

namespace keys = platform::keys;
using forms::Form;
using testing_support::FormsDriver;

// Text1's interior: rows 8..17, columns 4..37.
constexpr int kTop = 8, kLeft = 4, kRows = 10;

class NotePad : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.start(form);
    driver.click(form, "Text1");
  }
  FormsDriver driver;
  Form form{shell::Ft757Layout()};
};

TEST_F(NotePad, StartsWithItsCaptionAndTakesTyping) {
  EXPECT_EQ(form.text("Text1"), "    ");
  driver.type("73 de");
  driver.key("\r");
  driver.type("G4ABC");
  driver.extended(keys::kScanHome);
  driver.extended(keys::kScanDelete);
  driver.extended(keys::kScanUp);
  driver.extended(keys::kScanEnd);
  driver.key(std::string(1, keys::kBackspace));
  driver.run();
  EXPECT_EQ(form.text("Text1"), "    73 d\r\n4ABC");
  EXPECT_EQ(driver.text(kTop, kLeft, 9), "    73 d ");
  EXPECT_EQ(driver.text(kTop + 1, kLeft, 5), "4ABC ");
  EXPECT_EQ(driver.terminal().cursor(), (platform::Cursor{true, kTop, kLeft + 8}));
}

TEST_F(NotePad, ScrollsToFollowTheCaret) {
  for (int i = 1; i <= 12; ++i) {
    driver.key("\r");
    driver.type("line " + std::to_string(i));
  }
  driver.run();
  // Thirteen lines in ten rows: the last ten show.
  EXPECT_EQ(driver.text(kTop + kRows - 1, kLeft, 8), "line 12 ");
  EXPECT_EQ(driver.text(kTop, kLeft, 7), "line 3 ");
  EXPECT_EQ(driver.terminal().cursor().row, kTop + kRows - 1);
}

TEST_F(NotePad, KeepsItsTextWhileHidden) {
  driver.type("kept");
  driver.run();
  driver.ui().setVisible(form, "Picture1", false);
  driver.run();
  EXPECT_EQ(driver.row(kTop).find("kept"), std::string::npos);
  driver.ui().setVisible(form, "Picture1", true);
  driver.run();
  EXPECT_EQ(form.text("Text1"), "    kept");
  EXPECT_EQ(driver.text(kTop, kLeft, 8), "    kept");
}

}  // namespace
