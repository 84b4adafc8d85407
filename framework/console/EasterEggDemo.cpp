/*
 * Fills a console with test controls, where each of ten passes adds three buttons of rising
 * message severity and one button that reports its typed input.
 */
#include "framework/console/EasterEggDemo.h"

#include <string>

namespace Tallwick::EasterEgg {

void EasterEggDemo::SetEasterEggButtons() {
  for (int i = 1; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    // The handlers copy `n`, because the loop's string ends with each pass while a click comes
    // later.
    AddButton("ButtonTest Normal " + n, [this, n] { AddMessage("Click ButtonTest Normal " + n + "."); });
    AddButton("ButtonTest Warning " + n, [this, n] { AddWarningMessage("Click ButtonTest Warning " + n + "."); });
    AddButton("ButtonTest Error " + n, [this, n] { AddErrorMessage("Click ButtonTest Error " + n + "."); });
    AddTextFieldButton("TextFieldButton Test " + n,
                       [this, n](const std::string& input) { AddMessage("Click TextFieldButton Test " + n + " = " + input); });
  }
}

}  // namespace Tallwick::EasterEgg
