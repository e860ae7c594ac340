#pragma once
// The resource library: game archives and loose files, the resource cache, texts,
// spreadsheets, palettes, sprites and pictures.
#include "Libraries/ResourceManager/Archives.h"
#include "Libraries/ResourceManager/Bitmap816.h"
#include "Libraries/ResourceManager/LodFile.h"
#include "Libraries/ResourceManager/Palette.h"
#include "Libraries/ResourceManager/Pcx.h"
#include "Libraries/ResourceManager/Resource.h"
#include "Libraries/ResourceManager/ResourceName.h"
#include "Libraries/ResourceManager/Sprite.h"
#include "Libraries/ResourceManager/TextResource.h"
