// The small dialogs of single map objects, driven as the user would.
#include "ObjectDlgTest.h"
#include "ObjectTestSupport.h"
#include "TraitNames.h"

#include "Editor/ObjectEditDispatch.h"
#include "Editor/dialogs/AbandonedMinePropsDlg.h"
#include "Editor/dialogs/ArmyDlg.h"
#include "Editor/dialogs/FlaggablePropsDlg.h"
#include "Editor/dialogs/GarrisonPropsDlg.h"
#include "Editor/dialogs/HolyGrailPropsDlg.h"
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/ScholarPropsDlg.h"
#include "Editor/dialogs/ShrinePropsDlg.h"
#include "Editor/dialogs/SignPropsDlg.h"
#include "Editor/dialogs/WitchHutPropsDlg.h"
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
  EXPECT_EQ(Run(same, [&](CDialog& d) { EXPECT_TRUE(Checked(d, TOwnerRadios::IdPlayer0 + 3)); }), IDOK);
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
    const int code = GetFormatCode(format);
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
      const TObjectType type = MakeType({.def = "own" + std::to_string(r.kind.objectClass) + "_" +
                                                std::to_string(r.kind.subclass) + ".def",
                                         .objectClass = r.kind.objectClass,
                                         .objectSubclass = r.kind.subclass,
                                         .trigger = Tiles({{0, 0}}),
                                         .terrains = 0xff});
      TGameMap opened = LandMap(format);
      const int index = opened.InsertObject(false, ReadRecord(type, r.bytes, code), 5, 5);
      ASSERT_NE(index, 0);
      const std::string baseline = WriteRecord(*opened.GetLevel(0).GetObject(index), format);
      for (int button : {IDOK, IDCANCEL}) {
        TGameMap map = opened;
        bool shown = false;
        TModalScript::PushDialog([&](CDialog& d) {
          shown = true;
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
          d.PressButton(button);
        });
        EXPECT_FALSE(TObjectEditDispatch(nullptr).EditObject(map, 0, index)) << button;
        EXPECT_TRUE(shown);
        EXPECT_EQ(TModalScript::Pending(), 0u);
        EXPECT_EQ(Hex(WriteRecord(*map.GetLevel(0).GetObject(index), format)), Hex(baseline)) << button;
      }
    }
  }
}

}  // namespace
