// The small dialogs of single map objects, driven as the user would.
#include "ObjectDlgTest.h"
#include "ObjectTestSupport.h"
#include "TraitNames.h"

#include "Editor/ObjectEditDispatch.h"
#include "Editor/dialogs/AbandonedMinePropsDlg.h"
#include "Editor/dialogs/ArmyDlg.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "Editor/dialogs/FlaggablePropsDlg.h"
#include "Editor/dialogs/GarrisonPropsDlg.h"
#include "Editor/dialogs/HolyGrailPropsDlg.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/ResourcePropsSheet.h"
#include "Editor/dialogs/ScholarPropsDlg.h"
#include "Editor/dialogs/ShrinePropsDlg.h"
#include "Editor/dialogs/SignPropsDlg.h"
#include "Editor/dialogs/SpellScrollPropsSheet.h"
#include "Editor/dialogs/TreasurePropsGuardiansPage.h"
#include "Editor/dialogs/WitchHutPropsDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"

#include <QListWidget>
#include <QTest>

#include <string>

namespace {

class SimpleObjectDlgsTest : public ObjectDlgTest {
protected:
  void SetUp() override {
    ObjectDlgTest::SetUp();
    NameCreaturesByNumber();
    for (int s = 0; s < SpellCount; ++s) {
      // Names that sort against the spell order.
      SpellTraits[s].name = "Spell" + std::to_string(999 - s);
      SpellTraits[s].schools = 1;
      SpellTraits[s].level = 1 + s % 3;
    }
    SpellTraits[3].flags = 0x20;
    for (int s = 0; s < SecondarySkillCount; ++s)
      SecondarySkillNames[s] = "Skill" + std::to_string(200 - s);
    for (int i = 0; i < 4; ++i)
      PrimarySkillNames[i] = "Primary" + std::to_string(i);
  }
  static CCheckListBox& CheckList(CDialog& d, int id) { return *d.GetDlgItemAs<CCheckListBox>(id); }

  struct TEdited {
    bool changed;        // what the editor reported
    std::string record;  // the object's record afterwards
    std::string read;    // the record as read, before the editor
  };
  // Reads the record as a map of the format holds it and opens the object's editor
  // as the map view does; every page of a sheet is shown, `act` sees the dialog
  // (a sheet's first page), then `button` is pressed.
  TEdited EditRecord(int objectClass, int subclass, const std::string& bytes, int format,
                     const std::function<void(CDialog&)>& act, int button) {
    const TObjectType type = MakeType({.def = "rec" + std::to_string(objectClass) + "_" + std::to_string(subclass) +
                                              ".def",
                                       .objectClass = objectClass,
                                       .objectSubclass = subclass,
                                       .trigger = Tiles({{0, 0}}),
                                       .terrains = 0xff});
    TGameMap map = LandMap(format);
    const int index = map.InsertObject(false, objtest::ReadRecord(type, bytes, GetFormatCode(format)), 5, 5);
    EXPECT_NE(index, 0);
    if (index == 0)
      return {};
    TEdited edited{false, {}, objtest::WriteRecord(*map.GetLevel(0).GetObject(index), format)};
    bool shown = false;
    TModalScript::PushDialog([&](CDialog& d) {
      shown = true;
      CDialog* page = &d;
      if (auto* sheet = dynamic_cast<CPropertySheet*>(&d)) {
        for (int p = sheet->GetPageCount() - 1; p >= 0; --p)
          EXPECT_TRUE(sheet->SetActivePage(p));
        page = sheet->GetPage(0);
      }
      act(*page);
      if (!d.IsEnded())
        d.PressButton(button);
    });
    edited.changed = TObjectEditDispatch(nullptr).EditObject(map, 0, index);
    EXPECT_TRUE(shown);
    EXPECT_EQ(TModalScript::Pending(), 0u);
    edited.record = objtest::WriteRecord(*map.GetLevel(0).GetObject(index), format);
    // What the editor stored reads back the same.
    const auto readBack = objtest::ReadRecord(type, edited.record, GetFormatCode(format));
    EXPECT_EQ(objtest::Hex(objtest::WriteRecord(*readBack, format)), objtest::Hex(edited.record));
    return edited;
  }
  // Toggles the item as a user's click on its box would.
  static void Toggle(CDialog& d, int id, int item) {
    QListWidgetItem* it = CheckList(d, id).List()->item(item);
    it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
};

TEST_F(SimpleObjectDlgsTest, AbandonedMineKeepsOneResource) {
  auto mine = Make<TAbandonedMine>(220, 7);
  mine.SetResources(TResourceSet(0b0000100));
  TAbandonedMinePropsDlg dlg(nullptr, &mine);
  Run(dlg, [&](CDialog& d) {
    static constexpr TTextRef boxTexts[6] = {EditorText::Entry<2, 1>, EditorText::Entry<2, 2>, EditorText::Entry<2, 3>,
                                             EditorText::Entry<2, 4>, EditorText::Entry<2, 5>, EditorText::Entry<2, 6>};
    for (int r = 0; r < 6; ++r)
      EXPECT_EQ(Text(d, TAbandonedMinePropsDlg::BoxIds[static_cast<std::size_t>(r)]), boxTexts[r].c_str())
          << "resource " << r + 1;
    EXPECT_TRUE(Checked(d, TAbandonedMinePropsDlg::BoxIds[1]));
    Click(d, TAbandonedMinePropsDlg::BoxIds[1]);  // the only one: the next takes its place
    EXPECT_TRUE(Checked(d, TAbandonedMinePropsDlg::BoxIds[2]));
    Click(d, TAbandonedMinePropsDlg::BoxIds[5]);
    Click(d, TAbandonedMinePropsDlg::BoxIds[2]);
    Click(d, TAbandonedMinePropsDlg::BoxIds[5]);  // resource 6 wraps to 1
    EXPECT_TRUE(Checked(d, TAbandonedMinePropsDlg::BoxIds[0]));
  });
  EXPECT_TRUE(dlg.modified);
  EXPECT_EQ(mine.GetResources(), TResourceSet(0b0000010));

  mine.SetResource(0, true);  // resource 0 is never offered nor changed
  TAbandonedMinePropsDlg cancelled(nullptr, &mine);
  Run(cancelled, [&](CDialog& d) { Click(d, TAbandonedMinePropsDlg::BoxIds[3]); }, IDCANCEL);
  EXPECT_FALSE(cancelled.modified);
  EXPECT_EQ(mine.GetResources(), TResourceSet(0b0000011));
}

TEST_F(SimpleObjectDlgsTest, FlaggableOwnerIsWrittenOnOk) {
  auto object = Make<TMine>(53, 2, 3);
  TFlaggablePropsDlg same(nullptr, &object);
  EXPECT_EQ(Run(same, [&](CDialog& d) {
    EXPECT_TRUE(Checked(d, TOwnerRadios::IdPlayer0 + 3));
    EXPECT_EQ(Text(d, TOwnerRadios::IdPlayer0 + 3),
              FormatCString(EditorText::Entry<18, 2>.c_str(), 4, PlayerColorNames[3].c_str()))
        << "players are counted from 1";
  }), IDOK);
  EXPECT_FALSE(same.modified);
  EXPECT_EQ(object.GetOwner(), 3);

  TFlaggablePropsDlg none(nullptr, &object);
  Run(none, [&](CDialog& d) { Click(d, TOwnerRadios::IdNone); });
  EXPECT_TRUE(none.modified);
  EXPECT_EQ(object.GetOwner(), -1);

  TFlaggablePropsDlg cancelled(nullptr, &object);
  Run(cancelled, [&](CDialog& d) { Click(d, TOwnerRadios::IdPlayer0 + 7); }, IDCANCEL);
  EXPECT_EQ(object.GetOwner(), -1);

  // A double click on an owner is OK.
  TFlaggablePropsDlg doubled(nullptr, &object);
  EXPECT_EQ(Run(doubled, [&](CDialog& d) {
    Click(d, TOwnerRadios::IdPlayer0 + 1);
    d.OnChildNotify(TOwnerRadios::IdPlayer0 + 1, TNotifyInfo{BN_DOUBLECLICKED});
    EXPECT_TRUE(d.IsEnded());
  }), IDOK);
  EXPECT_EQ(object.GetOwner(), 1);
}

TEST_F(SimpleObjectDlgsTest, GarrisonOwnerArmyAndRemovableUnits) {
  for (int format : {0, 2}) {
    auto garrison = Make<TGarrison>(33, 0, -1);
    TGarrisonPropsDlg dlg(nullptr, &garrison, format);
    Run(dlg, [&](CDialog& d) {
      EXPECT_TRUE(Checked(d, TGarrisonPropsDlg::IdRemovable));
      EXPECT_EQ(Enabled(d, TGarrisonPropsDlg::IdRemovable), format != 0);
      if (format != 0)
        Click(d, TGarrisonPropsDlg::IdRemovable);
      Choose(dlg.ArmyDialog(), TArmyDlg::IdCreature0, 14);
      Click(d, TOwnerRadios::IdPlayer0 + 4);
    });
    EXPECT_TRUE(dlg.modified);
    EXPECT_EQ(garrison.GetOwner(), 4);
    EXPECT_EQ(garrison.GetArmy().GetStack(0), (TArmyStack{14, 1}));
    EXPECT_EQ(garrison.GetRemovableUnits(), format == 0);
  }
  auto garrison = Make<TGarrison>(33, 0, -1);
  TGarrisonPropsDlg cancelled(nullptr, &garrison, 2);
  Run(cancelled, [&](CDialog&) { Choose(cancelled.ArmyDialog(), TArmyDlg::IdCreature0, 14); }, IDCANCEL);
  EXPECT_TRUE(garrison.GetArmy().IsEmpty());
}

// A file may give a flagged object or a garrison an owner that is no player. No
// radio shows it; an OK that touched nothing keeps it and reports no change.
TEST_F(SimpleObjectDlgsTest, OwnerOfNoPlayerIsKeptByAnUntouchedOk) {
  for (int owner : {20, -100}) {
    SCOPED_TRACE(owner);
    auto mine = Make<TMine>(53, 2, 0);
    mine.SetOwner(owner);
    TFlaggablePropsDlg flaggable(nullptr, &mine);
    EXPECT_EQ(Run(flaggable, [](CDialog&) {}), IDOK);
    EXPECT_FALSE(flaggable.modified);
    EXPECT_EQ(mine.GetOwner(), owner);

    auto garrison = Make<TGarrison>(33, 0, 0);
    garrison.SetOwner(owner);
    TGarrisonPropsDlg dlg(nullptr, &garrison, 2);
    EXPECT_EQ(Run(dlg, [](CDialog&) {}), IDOK);
    EXPECT_FALSE(dlg.modified);
    EXPECT_EQ(garrison.GetOwner(), owner);
  }
}

TEST_F(SimpleObjectDlgsTest, GrailRadiusIsHeldTo127) {
  struct TCase {
    std::string typed;
    std::string shown;
    int stored;
  } cases[] = {{"999", "127", 127}, {"", "", 0}, {"40", "40", 40}};
  for (const TCase& c : cases) {
    auto grail = Make<THolyGrail>(36);
    grail.SetRadius(5);
    THolyGrailPropsDlg dlg(nullptr, &grail);
    Run(dlg, [&](CDialog& d) {
      EXPECT_EQ(Text(d, THolyGrailPropsDlg::IdRadius), "5");
      Type(d, THolyGrailPropsDlg::IdRadius, c.typed);
      EXPECT_EQ(Text(d, THolyGrailPropsDlg::IdRadius), c.shown);
    });
    EXPECT_EQ(grail.GetRadius(), c.stored) << c.typed;
    EXPECT_TRUE(dlg.modified);
  }
}

TEST_F(SimpleObjectDlgsTest, ScholarKindEnablesItsListAndKeepsEveryValue) {
  auto scholar = Make<TScholar>(81);
  scholar.SetBonusKind(TScholar::SpellBonus);
  scholar.SetSpell(10);
  TScholarPropsDlg dlg(nullptr, &scholar);
  Run(dlg, [&](CDialog& d) {
    EXPECT_EQ(Text(d, TScholarPropsDlg::IdRandom), (EditorText::Entry<35, 1>.c_str()));
    EXPECT_EQ(Text(d, TScholarPropsDlg::IdPrimary), (EditorText::Entry<35, 2>.c_str()));
    EXPECT_EQ(Text(d, TScholarPropsDlg::IdSecondary), (EditorText::Entry<35, 3>.c_str()));
    EXPECT_EQ(Text(d, TScholarPropsDlg::IdSpell), (EditorText::Entry<35, 4>.c_str()));
    EXPECT_TRUE(Checked(d, TScholarPropsDlg::IdSpell));
    EXPECT_TRUE(Enabled(d, TScholarPropsDlg::IdSpellList));
    EXPECT_FALSE(Enabled(d, TScholarPropsDlg::IdPrimaryList));
    const std::vector<int> spells = ComboValues(d, TScholarPropsDlg::IdSpellList);
    EXPECT_EQ(std::count(spells.begin(), spells.end(), 3), 0) << "flagged spells are not offered";
    EXPECT_EQ(spells.size(), static_cast<std::size_t>(SpellCount - 1));
    EXPECT_EQ(ComboValues(d, TScholarPropsDlg::IdSecondaryList).size(), 28u);
    Choose(d, TScholarPropsDlg::IdSpellList, 12);
    Click(d, TScholarPropsDlg::IdSecondary);
    EXPECT_FALSE(Enabled(d, TScholarPropsDlg::IdSpellList));
    EXPECT_TRUE(Enabled(d, TScholarPropsDlg::IdSecondaryList));
    Choose(d, TScholarPropsDlg::IdSecondaryList, 20);
    Click(d, TScholarPropsDlg::IdRandom);
    EXPECT_FALSE(Enabled(d, TScholarPropsDlg::IdSecondaryList));
  });
  EXPECT_TRUE(dlg.modified);
  EXPECT_EQ(scholar.GetBonusKind(), TScholar::RandomBonus);
  EXPECT_EQ(scholar.GetSpell(), 12);
  EXPECT_EQ(scholar.GetSecondarySkill(), 20);
}

TEST_F(SimpleObjectDlgsTest, ShrineOffersSpellsOfItsLevel) {
  auto shrine = Make<TShrine>(89);  // level 2
  TShrinePropsDlg dlg(nullptr, &shrine);
  Run(dlg, [&](CDialog& d) {
    EXPECT_EQ(Text(d, TShrinePropsDlg::IdGroup), FormatCString(EditorText::Entry<37, 0>.c_str(), 2));
    CListBox& list = *d.GetDlgItemAs<CListBox>(TShrinePropsDlg::IdList);
    EXPECT_FALSE(list.IsWindowEnabled());
    for (int i = 0; i < list.GetCount(); ++i) {
      EXPECT_EQ(SpellTraits[list.GetItemData(i)].level, 2);
    }
    Click(d, TShrinePropsDlg::IdThisSpell);
    EXPECT_TRUE(list.IsWindowEnabled());
    EXPECT_EQ(list.GetCurSel(), 0);
  });
  EXPECT_TRUE(dlg.modified);
  // The first of the sorted list: the highest spell number of level 2.
  EXPECT_EQ(shrine.GetSpell(), 79);

  TShrinePropsDlg back(nullptr, &shrine);
  Run(back, [&](CDialog& d) {
    EXPECT_EQ(SelectedValue(*d.GetDlgItemAs<CListBox>(TShrinePropsDlg::IdList), -1), 79);
    Click(d, TShrinePropsDlg::IdRandom);
  });
  EXPECT_EQ(shrine.GetSpell(), -1);
}

// A stored spell the list lacks (another level, a flagged one) shows no
// selection; an OK that touched nothing keeps it.
TEST_F(SimpleObjectDlgsTest, ShrineKeepsAStoredSpellWithoutAnItem) {
  for (int stored : {6, 3}) {  // both of level 1 on a level 2 shrine; 3 is flagged too
    SCOPED_TRACE(stored);
    auto shrine = Make<TShrine>(89);
    shrine.SetSpell(stored);
    TShrinePropsDlg dlg(nullptr, &shrine);
    EXPECT_EQ(Run(dlg, [](CDialog& d) {
      EXPECT_EQ(d.GetDlgItemAs<CListBox>(TShrinePropsDlg::IdList)->GetCurSel(), -1);
      EXPECT_TRUE(Checked(d, TShrinePropsDlg::IdThisSpell));
    }), IDOK);
    EXPECT_FALSE(dlg.modified);
    EXPECT_EQ(shrine.GetSpell(), stored);
  }
}

TEST_F(SimpleObjectDlgsTest, SignTextKeepsLineBreaksAndItsLimit) {
  auto sign = Make<TSign>(91);
  sign.SetMessage("a\nb");
  TSignPropsDlg dlg(nullptr, &sign);
  Run(dlg, [&](CDialog& d) {
    EXPECT_EQ(Text(d, TSignPropsDlg::IdText), "a\r\nb");
    QWidget* edit = d.GetDlgItem(TSignPropsDlg::IdText)->GetWidget();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString(200, QLatin1Char('y')));
    EXPECT_EQ(Text(d, TSignPropsDlg::IdText).size(), 150u) << "typing stops at the limit";
    Type(d, TSignPropsDlg::IdText, "c\r\nd");
  });
  EXPECT_TRUE(dlg.modified);
  EXPECT_EQ(sign.GetMessage(), "c\nd");

  TSignPropsDlg unchanged(nullptr, &sign);
  Run(unchanged, [](CDialog&) {});
  EXPECT_FALSE(unchanged.modified);
  EXPECT_EQ(sign.GetMessage(), "c\nd");
}

// A sign message at the map's limit, of fifteen lines.
static std::string FullSignMessage() {
  std::string message;
  for (int i = 0; i < 15; ++i)
    message += std::string(9, static_cast<char>('a' + i)) + '\n';
  return message;
}

// A full message with line breaks, which take two characters in the edit,
// comes back whole from an OK that touched nothing.
TEST_F(SimpleObjectDlgsTest, FullSignMessageWithLineBreaksIsNotCut) {
  auto sign = Make<TSign>(91);
  const std::string message = FullSignMessage();
  sign.SetMessage(message);
  ASSERT_EQ(sign.GetMessage().size(), MaxSignMessageLength);
  TSignPropsDlg dlg(nullptr, &sign);
  Run(dlg, [](CDialog&) {});
  EXPECT_FALSE(dlg.modified);
  EXPECT_EQ(sign.GetMessage(), message);
}

// The edit counts a line break as two characters, the map as one: with a
// full message, deleting a line break must not let in two characters more.
TEST_F(SimpleObjectDlgsTest, FullSignMessageTakesNoMoreThanTheMapHolds) {
  auto sign = Make<TSign>(91);
  const std::string message = FullSignMessage();
  sign.SetMessage(message);
  TSignPropsDlg dlg(nullptr, &sign);
  Run(dlg, [](CDialog& d) {
    QWidget* edit = d.GetDlgItem(TSignPropsDlg::IdText)->GetWidget();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "xy");
  });
  EXPECT_LE(sign.GetMessage().size(), MaxSignMessageLength);
  EXPECT_EQ(sign.GetMessage().substr(0, 140), message.substr(0, 140));
}

TEST_F(SimpleObjectDlgsTest, WitchHutKeepsOneSkillAndOldFormatsCannotChange) {
  auto hut = Make<TWitchHut>(113);
  hut.SetSkills(TWitchHutSkills().set(0));
  TWitchHutPropsDlg dlg(nullptr, &hut, 2);
  Run(dlg, [&](CDialog& d) {
    CCheckListBox& list = CheckList(d, TWitchHutPropsDlg::IdList);
    EXPECT_EQ(list.GetCount(), 28);
    EXPECT_EQ(list.GetItemData(27), 0u) << "sorted by name: skill 0 is the last item";
    EXPECT_EQ(list.GetCheck(27), BST_CHECKED);
    Toggle(d, TWitchHutPropsDlg::IdList, 27);  // the last one: the first item takes its place
    EXPECT_EQ(list.GetCheck(0), BST_CHECKED);
  });
  EXPECT_TRUE(dlg.modified);
  EXPECT_EQ(hut.GetSkills(), TWitchHutSkills().set(27));

  TWitchHutPropsDlg old(nullptr, &hut, 0);
  Run(old, [&](CDialog& d) {
    EXPECT_FALSE(IsCheckListItemEnabled(CheckList(d, TWitchHutPropsDlg::IdList), 3));
  });
  EXPECT_FALSE(old.modified);
}

// Owned objects as another tool writes them: owners past the players, abandoned
// mines with resource bits the dialog does not offer, garrisons with counts past
// the dialog's limit and odd removable-units bytes, random dwellings owned past
// the players. Each opens through the map's object editor, shows what is stored, and an untouched OK or a Cancel leaves the
// record byte for byte.
TEST_F(SimpleObjectDlgsTest, FileValuesOfOwnedObjectsSurviveAnUntouchedEditor) {
  using namespace objtest;
  TGameMap::SetObjectFactory(previousFactory);  // the editor's objects, which open editors
  struct TKind {
    int objectClass;
    int subclass;
  };
  const TKind flagged[] = {{17, 0}, {17, 79}, {20, 0}, {20, 1}, {42, 0}, {87, 0}, {53, 0}, {53, 6}, {220, 3}};
  const TKind garrisons[] = {{33, 0}, {33, 1}, {219, 0}, {219, 1}};
  const TKind abandoned[] = {{53, 7}, {220, 7}};
  const int owners[] = {-1, 0, 7, 8, 100, 127, -2, -128};
  for (int format : {0, 1, 2}) {
    struct TRecord {
      TKind kind;
      std::string bytes;
      int owner;  // the radio's player, or what no radio shows
      int mineBits = -1;
      int removable = -1;
      bool random = false;  // a random dwelling: only its record is compared
    };
    std::vector<TRecord> records;
    for (const TKind& k : flagged)
      for (int owner : owners)
        records.push_back({k, U8(owner) + Zeros(3), owner});
    for (const TKind& k : abandoned)
      for (int bits : {0x00, 0x01, 0x40, 0x7f, 0x5a})
        records.push_back({k, U8(bits) + Zeros(3), -1, bits});
    for (const TKind& k : garrisons)
      for (int owner : {-1, 3, 9, -50})
        for (int removable : format == 0 ? std::vector<int>{1} : std::vector<int>{0, 1, 2, 255}) {
          std::string army = format == 0 ? ByteArmy(20, 20000) : WordArmy(140, 32767);
          records.push_back({k, U8(owner) + Zeros(3) + army + (format == 0 ? "" : U8(removable)) + Zeros(8), owner,
                             -1, removable});
        }
    // Random dwellings with levels the dialog offers (OK limits others to 0-6, as its rule says).
    const std::string noTown = I32(0) + (format == 0 ? U8(0x5a) : I16(0x15a));
    for (int owner : {9, -50, 127}) {
      records.push_back({{218, 4}, U8(owner) + Zeros(3) + Bytes({2, 5}), owner, -1, -1, true});
      records.push_back({{217, 3}, U8(owner) + Zeros(3) + noTown, owner, -1, -1, true});
      records.push_back({{216, 0}, U8(owner) + Zeros(3) + noTown + Bytes({0, 6}), owner, -1, -1, true});
    }
    for (const TRecord& r : records) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", class " << r.kind.objectClass << "/"
                                      << r.kind.subclass << ", record " << Hex(r.bytes));
      for (int button : {IDOK, IDCANCEL}) {
        const TEdited edited = EditRecord(r.kind.objectClass, r.kind.subclass, r.bytes, format, [&](CDialog& d) {
          if (r.mineBits >= 0) {
            for (int b = 1; b <= 6; ++b)
              EXPECT_EQ(Checked(d, TAbandonedMinePropsDlg::BoxIds[b - 1]), ((r.mineBits >> b) & 1) != 0) << b;
          } else if (!r.random) {
            for (int p = -1; p < 8; ++p)
              EXPECT_EQ(Checked(d, p < 0 ? TOwnerRadios::IdNone : TOwnerRadios::IdPlayer0 + p), p == r.owner) << p;
            if (r.removable >= 0) {
              EXPECT_EQ(Checked(d, TGarrisonPropsDlg::IdRemovable), r.removable != 0);
            }
          }
        }, button);
        EXPECT_FALSE(edited.changed) << button;
        EXPECT_EQ(Hex(edited.record), Hex(edited.read)) << button;
      }
    }
  }
}

// The simpler objects as another tool writes them: messages past their limits
// with line breaks and every byte, shrine and scholar spells the lists lack,
// scholar values at the ends of their tables, witch huts with skill bits the
// dialog would not leave, treasures with odd guards and messages, scroll spells
// past the list, resource amounts at the ends of the range and zero, grails with
// odd radii. Each opens through the map's object editor and shows what is
// stored; an untouched OK or a Cancel leaves the record byte for byte, except a
// negative radius, which OK brings to 127 as the grail's rule says.
TEST_F(SimpleObjectDlgsTest, FileValuesOfSimpleObjectsSurviveAnUntouchedEditor) {
  using namespace objtest;
  TGameMap::SetObjectFactory(previousFactory);  // the editor's objects, which open editors
  SpellTraits[5].flags = 0x2000;                // never offered on a scroll nor kept by a shrine
  std::string everyByte;
  for (int b = 1; b < 256; ++b)
    if (b != '\r')
      everyByte += static_cast<char>(b);
  const std::string lines = " \n\n x \n";
  const std::string messages[] = {everyByte, lines, std::string(400, 'q')};
  for (int format : {0, 1, 2}) {
    struct TRecord {
      int objectClass;
      int subclass;
      std::string bytes;
      std::function<void(CDialog&)> shows;
      bool okChanges = false;
    };
    std::vector<TRecord> records;
    auto text = [](int id, std::string shown) {
      return [id, shown](CDialog& d) { EXPECT_EQ(Text(d, id), shown) << id; };
    };
    for (int c : {59, 91})
      for (const std::string& m : messages)
        records.push_back({c, 0, Str(m) + Zeros(4), text(TSignPropsDlg::IdText, ToEditLineBreaks(m.substr(0, 150)))});
    // Spell 3 (flagged) is kept without an item; 5 (bit 13) is read as random.
    for (auto [c, spell] : {std::pair{88, -1}, {88, 3}, {88, 5}, {88, 75}, {89, 79}, {90, 80}})
      records.push_back({c, 0, U8(spell) + Zeros(3), [spell = spell](CDialog& d) {
                           const bool kept = spell == 3 || spell >= 75;
                           EXPECT_EQ(Checked(d, TShrinePropsDlg::IdThisSpell), kept);
                           EXPECT_EQ(SelectedValue(*d.GetDlgItemAs<CListBox>(TShrinePropsDlg::IdList), -1),
                                     spell >= 75 ? spell : -1);
                         }});
    for (long long bits : {0x0LL, 0x0ffeffbfLL, 0xffffffffLL})
      records.push_back({113, 0, format == 0 ? std::string() : I32(bits), [bits, format](CDialog& d) {
                           CCheckListBox& list = CheckList(d, TWitchHutPropsDlg::IdList);
                           const long long shown = format == 0 ? 0x0fffefbfLL : bits & 0x0fffffff;
                           for (int i = 0; i < list.GetCount(); ++i) {
                             EXPECT_EQ(list.GetCheck(i) != 0, ((shown >> list.GetItemData(i)) & 1) != 0) << i;
                             EXPECT_EQ(IsCheckListItemEnabled(list, i), format != 0);
                           }
                         }});
    const int scholarIds[] = {TScholarPropsDlg::IdRandom, TScholarPropsDlg::IdPrimary, TScholarPropsDlg::IdSecondary,
                              TScholarPropsDlg::IdSpell};
    const int scholarLists[] = {TScholarPropsDlg::IdPrimaryList, TScholarPropsDlg::IdSecondaryList,
                                TScholarPropsDlg::IdSpellList};
    for (auto [kind, value] : {std::pair{-1, 77}, {0, 3}, {1, 27}, {2, 3}, {2, 80}})
      records.push_back({81, 0, U8(kind) + U8(value) + Zeros(6), [&, kind = kind, value = value](CDialog& d) {
                           for (int k = 0; k < 4; ++k)
                             EXPECT_EQ(Checked(d, scholarIds[k]), k == kind + 1) << k;
                           if (kind >= 0) {
                             EXPECT_EQ(ComboValue(d, scholarLists[kind]), kind == 2 && value == 3 ? -100 : value);
                             EXPECT_TRUE(Enabled(d, scholarLists[kind]));
                           }
                         }});
    for (int radius : {127, 100, -1, -128})
      records.push_back({36, 0, U8(radius) + Zeros(3), text(THolyGrailPropsDlg::IdRadius, std::to_string(radius)),
                         radius < 0});
    // Treasure parts: none, a message with guards, a message alone.
    const std::string army = format == 0 ? ByteArmy(20, 20000) : WordArmy(140, 32767);
    const std::pair<std::string, std::string> treasures[] = {
        {U8(0), ""},
        {U8(1) + Str(everyByte + everyByte) + U8(1) + army + Zeros(4),
         (everyByte + everyByte).substr(0, format == 0 ? 300 : std::string::npos)},
        {U8(1) + Str(lines) + U8(0) + Zeros(4), lines}};
    for (const auto& [part, message] : treasures) {
      auto shows = text(TTreasurePropsGeneralPage::IdMessage, ToEditLineBreaks(message));
      for (auto [c, sub] : {std::pair{5, 200}, {65, 0}})
        records.push_back({c, sub, part, shows});
      for (int spell : {5, 80})
        records.push_back({93, 0, part + U8(spell) + Zeros(3), [shows](CDialog& d) {
                             shows(d);
                             EXPECT_EQ(ComboValue(d, TSpellScrollPropsGeneralPage::IdSpell), -100);
                           }});
      int c = 79;
      for (long long amount : {0LL, 2147483647LL, -1LL, -2147483648LL, 100000LL}) {
        records.push_back({c, 0, part + I32(amount) + Zeros(4), [shows, amount](CDialog& d) {
                             shows(d);
                             EXPECT_EQ(Text(d, TResourcePropsGeneralPage::IdAmount),
                                       amount == 0 ? std::string() : std::to_string(amount));
                             EXPECT_EQ(Checked(d, TResourcePropsGeneralPage::IdGiven), amount != 0);
                           }});
        c = c == 79 ? 76 : 79;
      }
    }
    for (const TRecord& r : records) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", class " << r.objectClass << "/" << r.subclass
                                      << ", record " << Hex(r.bytes));
      for (int button : {IDOK, IDCANCEL}) {
        const TEdited edited = EditRecord(r.objectClass, r.subclass, r.bytes, format, r.shows, button);
        if (r.okChanges && button == IDOK) {
          EXPECT_TRUE(edited.changed);
          EXPECT_EQ(Hex(edited.record), Hex(U8(127) + Zeros(3)));
          continue;
        }
        EXPECT_FALSE(edited.changed) << button;
        EXPECT_EQ(Hex(edited.record), Hex(edited.read)) << button;
      }
    }
  }
}

// One value changed through the editor of an object holding what only a file
// gives: only that value changes in the record, and the record reads back the same.
TEST_F(SimpleObjectDlgsTest, OneValueChangedInAFileObjectChangesOnlyThatValue) {
  using namespace objtest;
  TGameMap::SetObjectFactory(previousFactory);
  SpellTraits[5].flags = 0x2000;
  for (int format : {0, 1, 2}) {
    const std::string army = format == 0 ? ByteArmy(20, 20000) : WordArmy(140, 32767);
    const std::string noArmy = format == 0 ? ByteArmy(255, 0) : WordArmy(-1, 0);
    const std::string part = U8(1) + Str("m\n") + U8(1) + army + Zeros(4);
    const std::string retold = U8(1) + Str("n") + U8(1) + army + Zeros(4);
    auto retell = [](CDialog& d) { Type(d, TTreasurePropsGeneralPage::IdMessage, "n"); };
    // The guardians page, reached from the general page the helper hands over.
    auto guarded = [](CDialog& d) {
      CPropertySheet& sheet = *dynamic_cast<CPropertyPage&>(d).GetSheet();
      ASSERT_TRUE(sheet.SetActivePage(1));
      Click(*sheet.GetPage(1), TTreasurePropsGuardiansPage::IdGuarded);
    };
    struct TCase {
      int objectClass;
      int subclass;
      std::string before;
      std::string after;
      std::function<void(CDialog&)> act;
    };
    std::vector<TCase> cases = {
        {79, 0, part + I32(2147483647) + Zeros(4), retold + I32(2147483647) + Zeros(4), retell},
        {79, 0, part + I32(-7) + Zeros(4), retold + I32(-7) + Zeros(4), retell},
        {76, 0, part + I32(100000) + Zeros(4), retold + I32(100000) + Zeros(4), retell},
        {79, 0, U8(0) + I32(-7) + Zeros(4), U8(0) + I32(12) + Zeros(4),
         [](CDialog& d) { TypeAndLeave(d, TResourcePropsGeneralPage::IdAmount, "12"); }},
        {76, 0, U8(0) + I32(100000) + Zeros(4), U8(0) + I32(0) + Zeros(4),
         [](CDialog& d) { Click(d, TResourcePropsGeneralPage::IdRandom); }},
        {93, 0, part + U8(80) + Zeros(3), part + U8(10) + Zeros(3),
         [](CDialog& d) { Choose(d, TSpellScrollPropsGeneralPage::IdSpell, 10); }},
        {93, 0, part + U8(80) + Zeros(3), retold + U8(80) + Zeros(3), retell},
        {93, 0, part + U8(5) + Zeros(3), retold + U8(5) + Zeros(3), retell},
        {5, 7, part, U8(1) + Str("m\n") + U8(0) + Zeros(4), guarded},
        {66, 0, U8(0), U8(1) + Str("") + U8(1) + noArmy + Zeros(4), guarded},
        {66, 0, U8(0), U8(1) + Str("hi") + U8(0) + Zeros(4),
         [](CDialog& d) { Type(d, TTreasurePropsGeneralPage::IdMessage, "hi"); }},
        {91, 0, Str(std::string(400, 'q')) + Zeros(4), Str("abc") + Zeros(4),
         [](CDialog& d) { Type(d, TSignPropsDlg::IdText, "abc"); }},
        {88, 0, U8(3) + Zeros(3), U8(-1) + Zeros(3), [](CDialog& d) { Click(d, TShrinePropsDlg::IdRandom); }},
        {89, 0, U8(-1) + Zeros(3), U8(79) + Zeros(3), [](CDialog& d) { Click(d, TShrinePropsDlg::IdThisSpell); }},
        {81, 0, U8(2) + U8(80) + Zeros(6), U8(1) + U8(27) + Zeros(6),
         [](CDialog& d) {
           Click(d, TScholarPropsDlg::IdSecondary);
           Choose(d, TScholarPropsDlg::IdSecondaryList, 27);
         }},
        {81, 0, U8(1) + U8(27) + Zeros(6), U8(2) + U8(15) + Zeros(6),
         [](CDialog& d) { Click(d, TScholarPropsDlg::IdSpell); }},
        {81, 0, U8(0) + U8(3) + Zeros(6), U8(-1) + U8(0) + Zeros(6),
         [](CDialog& d) { Click(d, TScholarPropsDlg::IdRandom); }},
        {36, 0, U8(-128) + Zeros(3), U8(5) + Zeros(3), [](CDialog& d) { Type(d, THolyGrailPropsDlg::IdRadius, "5"); }},
    };
    if (format > 0)
      cases.push_back({113, 0, I32(0x0ffeffbf), I32(0x0ffeffbe), [](CDialog& d) {
                         CCheckListBox& list = CheckList(d, TWitchHutPropsDlg::IdList);
                         for (int i = 0; i < list.GetCount(); ++i)
                           if (list.GetItemData(i) == 0)
                             Toggle(d, TWitchHutPropsDlg::IdList, i);
                       }});
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", class " << c.objectClass << ", record "
                                      << Hex(c.before));
      const TEdited edited = EditRecord(c.objectClass, c.subclass, c.before, format, c.act, IDOK);
      EXPECT_TRUE(edited.changed);
      EXPECT_EQ(Hex(edited.record), Hex(c.after));
    }
  }
}

}  // namespace
