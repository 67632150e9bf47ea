// The fixed two-parallel Lambert zones: France Lambert I to IV and II
// etendu on the Paris meridian (2.337229166666667 degrees east of
// Greenwich), and Lambert ALPS. Each constructor sets its zone's values,
// names the datum "NTF France" as preferred, and runs Calculos.
#pragma once

#include "geodesy/ProyeccionLambert.hpp"

class KT_API TProyeccionLambertZona : public TProyeccionLambert_2SP {
public:
  void Guarda_IMP(DString& line) const override;
  bool Lee_IMP(Vector<DString>& words) override;
  bool Lee_OZI(Vector<DString>& words) override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  bool Proyeccion_Con_Sistema_Publico() const override;

protected:
  // lat0, phi1, phi2, lon0 [degrees], FE, FN [m].
  TProyeccionLambertZona(EProyeccion t, const char* nombre, const double valores[6]);
  // A new zone of the class, then the parameters of this one.
  template <class T>
  TProyeccionVirtual* Copia() const {
    T* p = new T;
    p->Copia_Parametros(*this);
    return p;
  }

private:
  const char* nombre_;
};

class KT_API TProyeccionLambert_I : public TProyeccionLambertZona {
public:
  TProyeccionLambert_I();
  TProyeccionVirtual* Duplica() const override { return Copia<TProyeccionLambert_I>(); }
};

class KT_API TProyeccionLambert_II : public TProyeccionLambertZona {
public:
  TProyeccionLambert_II();
  TProyeccionVirtual* Duplica() const override { return Copia<TProyeccionLambert_II>(); }

protected:
  TProyeccionLambert_II(EProyeccion t, const char* nombre);
};

class KT_API TProyeccionLambert_III : public TProyeccionLambertZona {
public:
  TProyeccionLambert_III();
  TProyeccionVirtual* Duplica() const override { return Copia<TProyeccionLambert_III>(); }
};

class KT_API TProyeccionLambert_IV : public TProyeccionLambertZona {
public:
  TProyeccionLambert_IV();
  TProyeccionVirtual* Duplica() const override { return Copia<TProyeccionLambert_IV>(); }
};

// Exactly the parameters of Lambert II.
class KT_API TProyeccionLambert_II_etendu : public TProyeccionLambert_II {
public:
  TProyeccionLambert_II_etendu();
  TProyeccionVirtual* Duplica() const override { return Copia<TProyeccionLambert_II_etendu>(); }
};

class KT_API TProyeccionLambert_Alps : public TProyeccionLambertZona {
public:
  TProyeccionLambert_Alps();
  TProyeccionVirtual* Duplica() const override { return Copia<TProyeccionLambert_Alps>(); }
};
