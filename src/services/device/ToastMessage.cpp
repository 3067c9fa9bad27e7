/*
 * Shows a system toast, either through the live component or directly. Calls on the component pass
 * through showToastOnUiThread, which stores the text that showToast then reads, so the text must
 * be set first.
 */
#include "services/device/ToastMessage.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/device/Toast.h"

namespace rb {

Handle<ToastMessage> ToastMessage::Instance;

RB_REGISTER(ToastMessage) {
  t.field("toastString", &ToastMessage::toastString)
      .op("ShowToastMessage", &ToastMessage::ShowToastMessage)
      .op("showToastOnUiThread", &ToastMessage::showToastOnUiThread)
      .op("showToast", &ToastMessage::showToast);
}

void ToastMessage::start() { Instance = this; }

void ToastMessage::ShowToastMessage(std::string Message) { showToastOnUiThread(std::move(Message)); }

void ToastMessage::showToastOnUiThread(std::string text) {
  toastString = std::move(text);
  currentActivity = "game window";
  showToast();
}

void ToastMessage::showToast() {
  logLine("Running on UI thread");
  // The rb:: prefix is needed because the member showToast hides the free function of that name.
  rb::showToast(toastString);
}

void ToastMessage::show(const std::string& text) {
  if (ToastMessage* t = Instance.get()) t->ShowToastMessage(text);
  else rb::showToast(text);
}

}  // namespace rb
