// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/window_layer.h"

#include <stdexcept>

#include "forms/dialogues.h"
#include "forms/focus.h"
#include "forms/form_geometry.h"
#include "forms/form_state.h"
#include "forms/keyboard.h"
#include "forms/utf8.h"
#include "platform/failures/failure.h"

namespace forms {

WindowLayer::WindowLayer(platform::Console& console) : console_(console) {
  console_.setComposer([this] {
    if (screenShown_) composer_.compose(console_, desktop_, menu_, boxes_);
  });
}

WindowLayer::~WindowLayer() {
  console_.setComposer(nullptr);
  for (FormState* form : desktop_.known()) form->setLayer(nullptr);
}

FormState& WindowLayer::adopt(Form& form) {
  FormState& state = *form.state_;
  if (state.layer() != this) {
    if (state.layer()) state.layer()->forget(state);
    state.setLayer(this);
    desktop_.add(state);
  }
  return state;
}

void WindowLayer::forget(FormState& form) {
  desktop_.forget(form);
  press_.forget(form);
  deferred_.forget(form);
  form.setLayer(nullptr);
}

// The program's forms.

void WindowLayer::show(Form& form) {
  show(adopt(form));
}

void WindowLayer::load(FormState& form) {
  if (form.loaded()) return;
  form.setLoaded();
  raise(form, form.name(), Event::Load);
}

void WindowLayer::show(FormState& form) {
  load(form);
  menu_.close();
  if (form.visible()) {
    // Already showing: only brought to the front.
    desktop_.toFront(form);
    composer_.changed();
    return;
  }
  form.setVisible(true);
  desktop_.toFront(form);
  deferred_.paintAll(form);
  if (!canFocus(form, form.focus())) form.setFocus(nextInTabOrder(form, -1, +1));
  if (form.focus() >= 0) deferred_.gotFocus(form, form.focus());
  composer_.changed();
}

void WindowLayer::hide(Form& form) {
  FormState& state = adopt(form);
  load(state);
  if (!state.visible()) return;
  if (desktop_.front() == &state) menu_.close();
  state.setVisible(false);
  desktop_.takeOff(state);
  deferred_.uncover(desktop_.order(), formRect(state));
  composer_.changed();
}

void WindowLayer::setVisible(Form& form, const std::string& control, bool visible) {
  FormState& state = adopt(form);
  const int index = state.require(control);
  if (state.control(index).visible() == visible) return;  // showing a shown control changes nothing
  for (int picture : state.setControlVisible(index, visible)) deferred_.paint(state, picture);
  // A focus hidden goes on as Tab would take it; a form left without one
  // gives it to the first control in tab order that shows. Its GotFocus
  // runs when the loop is next idle, after the running handler.
  if (!canFocus(state, state.focus()))
    setFocus(state, nextInTabOrder(state, state.focus(), +1), false);
  composer_.changed();
}

void WindowLayer::setPrintPosition(Form& form, const std::string& picture, int currentX,
                                   int currentY) {
  adopt(form).control(picture).setPrintPosition(currentX, currentY);
}

void WindowLayer::print(Form& form, const std::string& picture, const platform::PrintItems& items,
                        bool lineEnd) {
  Control& c = adopt(form).control(picture);
  if (!c.isPicture()) throw std::invalid_argument(picture + " is not a picture box");
  for (const platform::PrintItem& item : items) c.print(decodeUtf8(item.text));
  if (lineEnd) c.endLine();
  composer_.changed();
}

void WindowLayer::setMaximised(FormState& form, bool maximised) {
  if (form.maximised() == maximised) return;
  Rect before = formRect(form);
  form.setMaximised(maximised);
  deferred_.uncover(desktop_.order(), before);
  deferred_.paintAll(form);
  composer_.changed();
}

// The dialogue boxes.

std::string WindowLayer::inputBox(const std::string& prompt, const std::string& title,
                                  const std::string& defaultText) {
  Form box(dialogue::inputBoxLayout(prompt, title, defaultText));
  enum class Answer { None, Ok, Cancel } answer = Answer::None;
  box.on(dialogue::kOk, Event::Click, [&] { answer = Answer::Ok; });
  box.on(dialogue::kCancel, Event::Click, [&] { answer = Answer::Cancel; });
  const TextEditor& entry = box.state_->control(dialogue::kEntry).editor();
  box.describe(dialogue::kEntry,
               [&] { return dialogue::entryWords(title, prompt, entry.lines().front()); });
  runModal(*box.state_, [&] { return answer != Answer::None; });
  return answer == Answer::Ok ? entry.text() : std::string();
}

void WindowLayer::messageBox(const std::string& message) {
  Form box(dialogue::messageBoxLayout(message));
  bool closed = false;
  box.on(dialogue::kOk, Event::Click, [&] { closed = true; });
  box.describe(dialogue::kOk, [&] { return dialogue::okWords(message); });
  runModal(*box.state_, [&] { return closed; });
}

void WindowLayer::runModal(FormState& box, const std::function<bool()>& answered) {
  menu_.close();
  press_.clear();
  {
    ModalStack::Open open(boxes_, box);
    box.setLoaded();
    box.setVisible(true);
    box.setFocus(nextInTabOrder(box, -1, +1));
    composer_.changed();
    runUntil(answered);
  }
  press_.forget(box);
  // What the box covered is blank until the boxes beneath paint themselves.
  deferred_.uncover(desktop_.order(), formRect(box));
  // With the last box gone the focus is the form's again, as it comes back
  // to a window from a dialogue: GotFocus runs again when the loop is next
  // idle (a panel that draws itself there fills what the box left blank).
  if (FormState* form = desktop_.front(); form && boxes_.empty() && canFocus(*form, form->focus()))
    deferred_.gotFocus(*form, form->focus());
  composer_.changed();
}

// The screen.

void WindowLayer::hideScreen() {
  if (screenShown_) clearAway();
}

void WindowLayer::showScreen() {
  if (!boxes_.empty()) throw platform::Failure(platform::message::kModalFormDisplayed);
  // The screen of forms needs the 80-column text screen.
  if (platform::kScreenColumns != 80)
    throw platform::Failure(platform::message::kInvalidScreenMode);
  if (screenShown_) return;
  screenShown_ = true;
  for (FormState* form : desktop_.order()) deferred_.paintAll(*form);
  composer_.changed();
}

bool WindowLayer::formsShowing() const {
  return screenShown_ && desktop_.front() != nullptr;
}

void WindowLayer::end(int code) {
  throw platform::ProgramEnd{code};
}

void WindowLayer::clearAway() {
  menu_.close();
  press_.clear();
  screenShown_ = false;
  console_.cells().fill(platform::Cell{});
  console_.setCursor({});
  // Whatever takes the screen names itself; the forms, back, are named anew.
  console_.setTitle({});
  composer_.forgetTitle();
}

// The loop.

void WindowLayer::run() {
  runUntil([] { return false; });
  throw platform::ProgramEnd{0};  // never reached: the loop above has no end of its own
}

void WindowLayer::runUntilIdle() {
  while (step(0)) {
  }
  console_.flush();
}

void WindowLayer::runUntil(const std::function<bool()>& done) {
  while (!done()) step(-1);
}

bool WindowLayer::step(int timeoutMs) {
  auto event = console_.waitEvent(0);
  if (!event) {
    if (screenShown_) {
      if (auto due = deferred_.take(desktop_.order())) {
        raise(*due->form, due->target, due->event);
        return true;
      }
    }
    if (timeoutMs == 0) return false;
    event = console_.waitEvent(timeoutMs);
    if (!event) return false;
  }
  dispatch(*event);
  return true;
}

void WindowLayer::dispatch(const platform::InputEvent& event) {
  if (!screenShown_) return;  // the screen belongs to a text loop
  // A box on top takes all input; otherwise the form in front does.
  FormState* box = boxes_.top();
  FormState* form = box ? box : desktop_.front();
  if (auto* key = std::get_if<platform::KeyEvent>(&event)) {
    if (form) perform(*form, keyAction(*form, menu_, *key));
  } else if (auto* mouse = std::get_if<platform::MouseEvent>(&event)) {
    if (form) onMouse(*form, *mouse);
  } else {
    composer_.changed();
    console_.flush();
    return;
  }
  if (box) composer_.changed();
}

void WindowLayer::onMouse(FormState& form, const platform::MouseEvent& event) {
  if (event.button != 1) return;
  if (event.action == platform::MouseEvent::Action::Press) {
    perform(form, press_.press(form, menu_, event.row, event.col));
  } else {
    perform(form, press_.release(form, menu_, event.row, event.col));
  }
}

void WindowLayer::perform(FormState& form, const InputAction& action) {
  using Kind = InputAction::Kind;
  switch (action.kind) {
    case Kind::None:
      break;
    case Kind::Redraw:
      composer_.changed();
      break;
    case Kind::Focus:
      setFocus(form, action.control, true);
      composer_.changed();
      break;
    case Kind::Click:
      raise(form, form.control(action.control).name(), Event::Click);
      break;
    case Kind::Menu:
      runMenuCommand(form, action.command);
      break;
    case Kind::Maximise:
      setMaximised(form, !form.maximised());
      break;
  }
}

void WindowLayer::runMenuCommand(FormState& form, const MenuCommand& command) {
  composer_.changed();  // the closed drop-down's cells come back before the handler runs
  if (command.kind == MenuCommand::Kind::Title) {
    raise(form, form.layout().menu[size_t(command.title)].name, Event::Click);
  } else if (command.kind == MenuCommand::Kind::Item) {
    if (command.title == kControlMenu) {
      setMaximised(form, command.item == 1);
      return;
    }
    raise(form, form.layout().menu[size_t(command.title)].items[size_t(command.item)].name,
          Event::Click);
  }
}

// Handlers.

void WindowLayer::raise(FormState& form, const std::string& target, Event event) {
  const Handler* handler = form.handler(target, event);
  if (!handler) return;
  Handler run = *handler;  // a copy: the form may be rebuilt while its handler runs
  run();
  composer_.changed();
}

void WindowLayer::setFocus(FormState& form, int control, bool now) {
  if (form.focus() == control) return;
  form.setFocus(control);
  composer_.changed();
  if (control < 0) return;
  if (now) {
    raise(form, form.control(control).name(), Event::GotFocus);
  } else {
    deferred_.gotFocus(form, control);
  }
}

}  // namespace forms
