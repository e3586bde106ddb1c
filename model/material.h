// The surface of one mesh part (name, texture file, colour) and the small
// growable list of materials that the format readers collect while reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Material {
 public:
  // Empty name and texture, colour 0xFFFFFFFF (not set).
  Material() = default;
  Material(const Material& other) = default;
  // The source keeps its colour and is left with empty strings.
  Material(Material&& other) noexcept;
  Material& operator=(const Material& other) = default;
  Material& operator=(Material&& other) noexcept;
  ~Material() = default;

  virtual bool Clear();
  // A null text is taken as empty.
  virtual bool SetName(const wchar_t* name);
  virtual bool SetName(const std::wstring& name);
  virtual bool SetTexture(const wchar_t* tex);
  virtual bool SetTexture(const std::wstring& tex);
  // 0x00BBGGRR, stored as given.
  virtual bool SetColor(std::uint32_t col);
  virtual std::wstring GetName() const;
  virtual std::wstring GetTexture() const;
  virtual std::uint32_t GetColor() const;
  virtual bool SetMaterial(const Material& mat);
  // Only the material of a part class that contains one.
  virtual Material GetMaterial() const;
  // name TAB colour as eight lower-case hex digits TAB texture.
  virtual std::wstring To_tstring() const;

 private:
  std::wstring m_name;
  std::wstring m_texture;
  std::uint32_t m_color = 0xFFFFFFFF;
};

template <typename T>
class T_Ary;

// The library's own growable list, used for materials only. Reads never
// change the list: a bad index gives a default element.
template <>
class T_Ary<Material> {
 public:
  T_Ary() = default;
  T_Ary(const T_Ary& other) = default;
  virtual ~T_Ary() = default;

  virtual T_Ary& operator=(const T_Ary& other);
  virtual Material operator[](int index) const;
  virtual std::int32_t GetCount() const;
  virtual int Add(const Material& e);
  virtual int Append(const T_Ary& es);
  virtual int Clear();

 private:
  std::vector<Material> m_items;
};
