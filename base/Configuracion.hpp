// Settings variables over the settings store (platform/RegistryStore.hpp).
//
// Each persistent option is one typed variable bound to a section and a key:
// store key "HKLM\SOFTWARE\Kartovel\<section>", value named by the key, the
// value's text as the table of each class says. A stored variable reads its
// text once, when it is built (a missing value gets the default, which is
// written at once), and writes its text whenever it is assigned a different
// value (fonts, dates and spans always write). Destruction writes nothing.
//
// Threads: settings are assigned on the user-interface thread and read by
// workers as well. Number and flag values are atomic, so any thread reads
// them. A text is replaced under the variable's own lock; another thread
// reads it only as a copy taken under that lock (Copia); c_str() is for the
// thread that assigns it. The store itself is safe across threads and
// processes.
//
// Stored texts: CR and LF are written as the bytes 254 and 255 and read back
// as CR and LF. A text that itself holds 254 or 255 is written as it is with
// one LF after it (a form the encoded texts never have), so those bytes come
// back unchanged instead of as line breaks.
#pragma once

#include <atomic>
#include <mutex>

#include "base/DString.hpp"
#include "base/TextoCompartido.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TvarConfig;

// The store of the settings: reads and writes single values. The engine's
// settings object derives from it and declares the variables as members.
class KT_API TConfiguracion {
public:
  explicit TConfiguracion(const char* name);
  TConfiguracion(const TConfiguracion&) = delete;
  TConfiguracion& operator=(const TConfiguracion&) = delete;
  virtual ~TConfiguracion();

  // True, and out filled, when the section holds the key; else out unchanged.
  bool GetPrivateProfileString2(DString& out, const char* section, const char* key);
  // Writes one value, creating the section when needed; a failure is silent.
  void WritePrivateProfileString2(const char* section, const char* key, const char* value);

  // The first listed variable with this section and key (case-sensitive)
  // gets or gives its value as text; false when none is listed.
  bool SetValorStr(const char* section, const char* key, const char* text);
  bool GetValorStr(const char* section, const char* key, DString& out);

  const DString& Nombre() const { return nombre_; }

private:
  DString nombre_;
  VectorP<TvarConfig> variables_;  // not owned; nothing registers here
};

// Base of every settings variable.
class KT_API TvarConfig {
public:
  // A variable built as not stored keeps no section, key or owner and never
  // touches the store.
  TvarConfig(bool stored, const char* section, const char* key, TConfiguracion& owner);
  TvarConfig(const TvarConfig&) = default;
  TvarConfig& operator=(const TvarConfig&) = default;
  virtual ~TvarConfig();

  // Sets the value from a text / gives it as a text; nothing in the base.
  virtual void SetValorStr(const char* text);
  virtual void GetValorStr(DString& out);

  const DString& Seccion() const { return seccion; }
  const char* GetClau() const { return clave.c_str(); }

protected:
  TvarConfig();  // not stored

  // The store's read and write of this variable's value; false / nothing
  // without an owner.
  bool GetPrivateProfileString(DString& out) const;
  void WritePrivateProfileString(const char* value) const;
  // Stored text <-> the variable's text (CR/LF encoding, see above).
  static DString Codifica(const char* text);
  static DString Decodifica(const char* stored);

  DString seccion;
  DString clave;
  TConfiguracion* propietario = nullptr;
};

class KT_API TintConfig : public TvarConfig {
public:
  TintConfig(bool stored, const char* section, const char* key, TConfiguracion& owner, int def);
  TintConfig(int value);  // not stored
  // Copies take section, key, owner and value, and write nothing.
  TintConfig(const TintConfig& other) : TvarConfig(other), valor(other.valor.load()) {}
  TintConfig& operator=(const TintConfig& other) {
    TvarConfig::operator=(other);
    valor = other.valor.load();
    return *this;
  }

  operator int() const { return valor.load(); }
  int GetValor() const { return valor.load(); }
  TintConfig& operator=(int value);
  int operator++();
  int operator--();
  DString Str_Inf() const;  // "key = value"

  void SetValorStr(const char* text) override;
  void GetValorStr(DString& out) override;

private:
  void Asigna(int value, bool forzar);
  std::atomic<int> valor{0};
};

class KT_API TfloatConfig : public TvarConfig {
public:
  TfloatConfig(bool stored, const char* section, const char* key, TConfiguracion& owner, double def);
  TfloatConfig(double value);  // not stored
  // Copies take section, key, owner and value, and write nothing.
  TfloatConfig(const TfloatConfig& other) : TvarConfig(other), valor(other.valor.load()) {}
  TfloatConfig& operator=(const TfloatConfig& other) {
    TvarConfig::operator=(other);
    valor = other.valor.load();
    return *this;
  }

  operator double() const { return valor.load(); }
  TfloatConfig& operator=(double value);
  DString Str_Inf() const;

  void SetValorStr(const char* text) override;
  void GetValorStr(DString& out) override;  // 8 decimals

private:
  void Asigna(double value, bool forzar);
  std::atomic<double> valor{0};
};

class KT_API TboolConfig : public TvarConfig {
public:
  TboolConfig(bool stored, const char* section, const char* key, TConfiguracion& owner, bool def);
  TboolConfig(bool value);  // not stored
  // Copies take section, key, owner and value, and write nothing.
  TboolConfig(const TboolConfig& other) : TvarConfig(other), valor(other.valor.load()) {}
  TboolConfig& operator=(const TboolConfig& other) {
    TvarConfig::operator=(other);
    valor = other.valor.load();
    return *this;
  }

  operator bool() const { return valor.load(); }
  TboolConfig& operator=(bool value);

  void SetValorStr(const char* text) override;
  void GetValorStr(DString& out) override;

private:
  void Asigna(bool value, bool forzar);
  std::atomic<bool> valor{false};
};

class KT_API TstringConfig : public TvarConfig {
public:
  TstringConfig(bool stored, const char* section, const char* key, TConfiguracion& owner, const char* def);
  TstringConfig(const char* value);  // not stored
  // The whole setting: value, section, key and owner.
  TstringConfig(const TstringConfig& other);
  TstringConfig& operator=(const TstringConfig& other);

  // A copy of the text, taken under the lock: what other threads read.
  DString Copia() const;
  // The text as a shared text, taken under the lock: the same storage for
  // every caller while the value stays the same (the icon name that every
  // new waypoint takes).
  TTextoCompartido Compartido() const;

  explicit operator DString() const { return Copia(); }
  operator const char*() const { return valor.c_str(); }
  const char* c_str() const { return valor.c_str(); }
  TstringConfig& operator=(const char* text);
  TstringConfig& operator=(const DString& text) { return *this = text.c_str(); }
  bool operator==(const char* text) const { return valor == text; }

  void SetValorStr(const char* text) override;
  void GetValorStr(DString& out) override;

protected:
  // Stores the text (nothing without section or owner).
  void Grava();

  DString valor;
  mutable std::mutex lock_valor;  // held while valor is replaced or copied

private:
  mutable TTextoCompartido compartido_;  // the last value Compartido gave, under lock_valor
};

inline bool operator==(const DString& a, const TstringConfig& b) { return a == b.c_str(); }
