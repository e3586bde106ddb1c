/*
 * Selects the early message form and its redraw interval, from the program's settings or fixed,
 * before reporters are made.
 */
#include "apps/common/progress_form.h"

#include "foundation/early_message.h"
#include "foundation/progress.h"
#include "settings/profile.h"

void UseViewerProgress() {
  Message::SetForm(MessageForm::Early);
  early::Message::SetDrawInterval(Profile(L"").GetInt(L"Message", L"DrawTiming", 100));
}

void UseThumbnailProgress() {
  Message::SetForm(MessageForm::Early);
  early::Message::SetDrawInterval(100);
}
