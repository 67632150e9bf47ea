/*
 * Holds the fleet interface's destructor, defined outside the class.
 */
#include "gps/FlotaTiempoReal.hpp"

TFlotaTiempoReal::~TFlotaTiempoReal() = default;
