/*
 * Defines the virtual destructor that lets lists be deleted through the base.
 */
#include "data/elements/VectorComandas.hpp"

TVectorComandas::~TVectorComandas() = default;
