/*
 * Moves a model through an archive as text or binary, marking the archive failed when the text
 * form is refused in either direction.
 */
#include "formats/native/qpx_text.h"

#include <string_view>
#include <vector>

#include "foundation/archive.h"
#include "foundation/suite_folders.h"
#include "model/parts_array.h"

int PartsA_SerializeTxt(Archive& ar, PartsA& model) {
  if (ar.IsStoring()) {
    std::vector<char> bytes;
    // The text is built completely first, so a refused model writes no bytes.
    if (!PartsA_ExportTxtBytes(model, GetModuleFileNameW(), bytes)) {
      ar.Fail();
      return 0;
    }
    ar.WriteBytes(bytes.data(), bytes.size());
    return 1;
  }
  const std::vector<char> bytes = ar.ReadRest();
  if (PartsA_ImportTxtBytes(model, std::string_view(bytes.data(), bytes.size())) != 0) return 1;
  ar.Fail();
  return 0;
}

int PartsA_Serialize(Archive& ar, PartsA& model) {
  return PartsA::IsTextFile(ar) != 0 ? PartsA_SerializeTxt(ar, model) : model.Serialize(ar);
}
