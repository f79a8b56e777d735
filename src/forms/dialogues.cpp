// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/dialogues.h"

#include <algorithm>
#include <vector>

#include "forms/canvas.h"
#include "forms/style.h"
#include "forms/utf8.h"
#include "platform/terminal/cells.h"
#include "platform/terminal/window_title.h"

namespace forms::dialogue {

namespace {

using style::kDialogBack;
using style::kDialogFore;

// Builds the input box and the message box as form layouts, and the words a screen reader is given
// for each. The layouts are assembled from the button and label helpers, which share the dialogue
// colours. The spoken words break the text with the same limits as the boxes, so what is read out
// is cut where the shown text is. No state is kept between calls.
constexpr Rect kInputBox{(platform::kScreenRows - 15) / 2, 17, 15, 46};
// Used for the prompt's label and again in entryWords; changing them in one place only would make
// the spoken prompt differ from the shown one.
constexpr int kPromptRows = 9, kPromptColumns = 30;

constexpr int kMessageColumns = 70;
constexpr int kMessageLines = 10;
constexpr int kOkWidth = 10;

ControlLayout button(const char* name, int top, int left, int tabIndex) {
  return {.name = name,
          .kind = ControlKind::CommandButton,
          .caption = name,
          .top = top,
          .left = left,
          .height = 3,
          .width = kOkWidth,
          .back = kDialogBack,
          .fore = kDialogFore,
          .tabIndex = tabIndex};
}

ControlLayout label(const char* name, const std::string& caption, Rect at, int tabIndex) {
  return {.name = name,
          .kind = ControlKind::Label,
          .caption = caption,
          .top = at.top,
          .left = at.left,
          .height = at.height,
          .width = at.width,
          .back = kDialogBack,
          .fore = kDialogFore,
          .tabIndex = tabIndex};
}

// Both messageBoxLayout and okWords go through here, so a message cut at the line limit is cut
// alike on screen and in speech.
std::vector<std::u32string> messageLines(const std::string& message) {
  std::vector<std::u32string> lines =
      wrapWords(decodeUtf8(message), kMessageColumns, kMessageLines);
  // An empty or all-blank message wraps to no lines; one empty line keeps a message row in the
  // box.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// The lines as one text, as a reader says them.
std::u32string spokenLines(const std::vector<std::u32string>& lines) {
  std::u32string text;
  // The blank after each line keeps the last word of one line apart from the first word of the
  // next.
  for (const std::u32string& line : lines) text += line + U" ";
  return text;
}

}  // namespace

FormLayout inputBoxLayout(const std::string& prompt, const std::string& title,
                          const std::string& defaultText) {
  FormLayout f{.name = "InputBox",
               .caption = title,
               .back = kDialogBack,
               .fore = kDialogFore,
               .restored = kInputBox,
               .maximised = false,
               .border = FormBorder::Dialog};
  // Top and Left inside the box's frame.
  ControlLayout ok = button(kOk, 1, 33, 2);
  ok.isDefault = true;
  // Row 4 is directly under OK, which takes rows 1 to 3. Both buttons cover columns 33 to 42 of
  // the 44 inside the frame. The tab order runs from the entry field (1) to OK (2) and Cancel (3).
  ControlLayout cancel = button(kCancel, 4, 33, 3);
  cancel.isCancel = true;
  f.controls = {
      label(kPrompt, prompt, {1, 1, kPromptRows, kPromptColumns}, 0),
      {.name = kEntry,
       .kind = ControlKind::TextBox,
       .caption = defaultText,
       .top = 10,
       .left = 1,
       .height = 3,
       .width = 41,
       .back = kDialogBack,
       .fore = kDialogFore,
       .tabIndex = 1,
       .multiLine = false},
      ok,
      cancel,
  };
  return f;
}

std::string entryWords(const std::string& title, const std::string& prompt,
                       const std::u32string& entry) {
  const std::vector<std::u32string> lines =
      wrapWords(decodeUtf8(prompt), kPromptColumns, kPromptRows);
  return encodeUtf8(platform::joinWords({decodeUtf8(title), spokenLines(lines), U"edit", entry}));
}

FormLayout messageBoxLayout(const std::string& message) {
  const std::vector<std::u32string> lines = messageLines(message);
  std::size_t longest = 0;
  for (const std::u32string& line : lines) longest = std::max(longest, line.size());
  // The box is never narrower than its button: "Hi" still gets a text width of 10.
  const int textWidth = std::max(int(longest), kOkWidth);
  // Frame, a blank row, the message, a blank row, the three-row OK button, frame.
  const int height = int(lines.size()) + 7;
  // Two columns of frame and two blank columns on each side of the text.
  const int width = textWidth + 6;
  FormLayout f{.name = "MessageBox",
               .caption = "",
               .back = kDialogBack,
               .fore = kDialogFore,
               .restored = {(platform::kScreenRows - height) / 2,
                            (platform::kScreenColumns - width) / 2, height, width},
               .maximised = false,
               .border = FormBorder::Dialog,
               .cursorOn = kMessage};
  // Top and Left inside the box's frame: the message two columns in, OK
  // centred under it. Broken again at the width of its longest line, the
  // message falls into the same lines.
  ControlLayout ok = button(kOk, height - 5, (width - kOkWidth) / 2 - 1, 1);
  // With the one-line message "Hi" the box is 8 by 16, which puts the button at row 3, column 2:
  // below the blank row 0, the message in row 1 and the blank row 2.
  ok.isDefault = ok.isCancel = true;
  f.controls = {
      label(kMessage, message, {1, 2, int(lines.size()), textWidth}, 0),
      ok,
  };
  return f;
}

std::string okWords(const std::string& message) {
  return encodeUtf8(platform::joinWords({spokenLines(messageLines(message)), U"OK button"}));
}

}  // namespace forms::dialogue
