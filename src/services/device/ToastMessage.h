#pragma once
// The short system toast. On the desktop the game's own window is the device, so the toast
// goes through the device layer's toast (rb::showToast) on the main thread, which is also the
// interface thread here.
#include <string>

#include "engine/core/Component.h"

namespace rb {

class ToastMessage : public Component {
  RB_COMPONENT(ToastMessage)
public:
  static Handle<ToastMessage> Instance;
  std::string toastString;
  std::string currentActivity;  // what the toast is posted to: here the game's window

  void start() override;

  void ShowToastMessage(std::string Message);
  void showToastOnUiThread(std::string text);
  void showToast();

  // Through Instance when there is one, else straight through the device layer.
  static void show(const std::string& text);
};

}  // namespace rb
