// The model's readers of outside data: object-type records, shape entries, catalogue
// lines and the hero records. The first byte picks the reader (and the format code).
// Only the readers' own failures may come out.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "model/HeroTables.h"
#include "model/ObjectType.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::stringbuf source(rest);
  TRawIStream in(&source);
  const int formatCode = 14 + 7 * ((data[0] >> 4) % 3);
  try {
    switch (data[0] % 6) {
      case 0: {
        TObjectType type;
        ReadObjectType(in, type);
        // A record read back writes the same bytes.
        std::stringbuf out;
        TRawOStream writer(&out);
        WriteObjectType(writer, type);
        TObjectType again;
        std::stringbuf back(out.str());
        TRawIStream reread(&back);
        ReadObjectType(reread, again);
        if (!(again == type))
          __builtin_trap();
        break;
      }
      case 1: {
        TSecondarySkillMap skills;
        ReadSecondarySkills(in, skills);
        break;
      }
      case 2: {
        THeroArtifacts artifacts;
        ReadHeroArtifacts(in, artifacts, formatCode);
        break;
      }
      case 3: {
        THeroSpells spells;
        ReadHeroSpells(in, spells);
        TPrimarySkills primary;
        ReadPrimarySkills(in, primary);
        break;
      }
      case 4:
        DecodeObjectShape(rest);
        break;
      case 5: {
        TTextLines lines;
        std::istringstream text(rest);
        for (std::string line; std::getline(text, line);)
          lines.push_back(line);
        TObjectTypeList list;
        list.ParseLines(lines);
        break;
      }
    }
  } catch (const TRuntimeError&) {
  }
  return 0;
}
