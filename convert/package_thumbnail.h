// The thumbnail of the 3MF packages the programs save: the model's preview,
// rendered into the metafile "Thumb.emf" of the package's work folder and
// played into "Thumb.png", its unpainted area transparent.
#pragma once

#include "formats/3mf_amf/tmf_package.h"

class PreviewThumbnails final : public tMF_ThumbnailMaker {
 public:
  std::wstring Make(const GonsA& model, const std::wstring& work,
                    const std::wstring& modelPath) const override;
  std::wstring Make(const d3D_PgonsA& model, const std::wstring& work,
                    const std::wstring& modelPath) const override;
};
