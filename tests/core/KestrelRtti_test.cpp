/*
 * Exercises property access by name or index at run time, on a class and on a live object. The
 * class view answers questions about a property's position, kind, range and type without needing
 * an instance. The instance view is bound to one object and reads or writes its values, converting
 * enums and sets to and from text. Most write tests go in through the instance view and check the
 * result through the node's own getters, so an error in one path is not hidden by the other.
 */
#include "KestrelRtti.h"

#include "KestrelTestItems.h"
#include "KestrelTestNode.h"
#include "KestrelTypes.h"

#include <gtest/gtest.h>

namespace {

using TKestrelRttiTest = TTestNodeTest;

TEST_F(TKestrelRttiTest, PropertiesInDeclarationOrderAncestorsFirst) {
    const TKestrelClassRTTI Leaf(&TTestLeaf::StaticClassInfo());
    QStringList Names;
    for (int I = 0; I < Leaf.PropCount(); ++I) {
        Names << Leaf.GetPropertyName(I);
    }
    // Extra comes last because inherited properties precede those the leaf adds. Inserting a
    // property in an ancestor therefore shifts the index of everything behind it.
    EXPECT_EQ(Names.join(u','),
              QStringLiteral("Name,Count,Small,Letter,Colour,Colours,Active,Ratio,Weight,Big,"
                             "Child,Peer,Items,Extra"));

    // A list: ItemOwner of the collection first, then the list's own.
    const TKestrelClassRTTI List(&TKestrelArrayList::StaticClassInfo());
    ASSERT_EQ(List.PropCount(), 3);
    EXPECT_EQ(List.GetPropertyName(0), QStringLiteral("ItemOwner"));
    EXPECT_EQ(List.GetPropertyName(2), QStringLiteral("Sorted"));
}

TEST_F(TKestrelRttiTest, TypeDetailsByIndexAndName) {
    const TKestrelClassRTTI Info(&TTestNode::StaticClassInfo());
    // Counting from zero, Name, Count, Small and Letter take 0 to 3, so Colour is 4. Names match
    // without regard to case.
    EXPECT_EQ(Info.GetPropertyIndex(QStringLiteral("cOLOUR")), 4);
    EXPECT_EQ(Info.GetPropertyIndex(QStringLiteral("Missing")), -1);
    // The query methods answer an unknown name with -1 or false, while the getters tested further
    // down raise an error for it.
    EXPECT_FALSE(Info.IsPropertyPublished(QStringLiteral("Missing")));
    EXPECT_FALSE(Info.IsPropertyWriteable(QStringLiteral("Items")));
    EXPECT_TRUE(Info.IsPropertyReadable(QStringLiteral("items")));

    const int Small = Info.GetPropertyIndex(QStringLiteral("Small"));
    EXPECT_EQ(Info.GetPropertyTypeKind(Small), TKestrelTypeKind::tkInteger);
    EXPECT_EQ(Info.GetPropertyOrdType(Small), TKestrelOrdType::otUByte);
    EXPECT_EQ(Info.GetPropertyOrdMaxValue(Small), 255);
    EXPECT_TRUE(Info.PropertyTypeHasName(Small, QStringLiteral("byte")));

    const int Colour = Info.GetPropertyIndex(QStringLiteral("Colour"));
    EXPECT_EQ(Info.GetPropertyEnumName(Colour, 2), QStringLiteral("tcBlue"));
    EXPECT_EQ(Info.GetPropertyEnumValue(Colour, QStringLiteral("TCGREEN")), 1);
    // The maximum is the highest ordinal, not the number of values: tcRed, tcGreen and tcBlue are
    // 0, 1 and 2.
    EXPECT_EQ(Info.GetPropertyOrdMaxValue(Colour), 2);

    const int Colours = Info.GetPropertyIndex(QStringLiteral("Colours"));
    EXPECT_EQ(Info.GetPropertySetEnumTypeName(Colours), QStringLiteral("TTestColour"));
    EXPECT_EQ(Info.GetPropertySetEnumOrdMaxValue(Colours), 2);
    EXPECT_EQ(Info.GetPropertyFloatType(Info.GetPropertyIndex(QStringLiteral("Weight"))),
              TKestrelFloatType::ftSingle);
    EXPECT_EQ(Info.GetPropertyClassType(Info.GetPropertyIndex(QStringLiteral("Child"))),
              &TTestNode::StaticClassInfo());
}

TEST_F(TKestrelRttiTest, UnknownPropertiesRaiseNotFound) {
    const TKestrelClassRTTI Info(&TTestNode::StaticClassInfo());
    TTestNode Node;
    TKestrelInstanceRTTI Instance(&Node);
    const char* Message = "Eigenschaft wurde nicht gefunden.";
    ExpectError<EKestrelRTTIError>([&] { Info.GetPropertyName(-1); }, Message);
    // PropCount() is one past the last valid index, so this and -1 test both ends of the range.
    ExpectError<EKestrelRTTIError>([&] { Info.GetPropertyName(Info.PropCount()); }, Message);
    ExpectError<EKestrelRTTIError>([&] { Info.GetPropertyTypeKind(QStringLiteral("Nope")); }, Message);
    ExpectError<EKestrelRTTIError>([&] { Instance.GetOrdProperty(QStringLiteral("Nope")); }, Message);
}

TEST_F(TKestrelRttiTest, ReadsAndWritesByKindAndName) {
    TTestNode Node;
    TKestrelInstanceRTTI Instance(&Node);
    Instance.SetStringProperty(QStringLiteral("name"), QStringLiteral("Anna"));
    Instance.SetOrdProperty(QStringLiteral("Count"), -5);
    Instance.SetEnumProperty(QStringLiteral("Colour"), QStringLiteral("tcblue"));
    Instance.SetSetProperty(QStringLiteral("Colours"), QStringLiteral("[tcRed, tcBlue]"));
    Instance.SetEnumProperty(QStringLiteral("Active"), QStringLiteral("True"));
    Instance.SetFloatProperty(QStringLiteral("Ratio"), 2.5L);
    // The value needs more than 32 bits, so any narrowing on the way to the node would show up as
    // a different number.
    Instance.SetInt64Property(QStringLiteral("Big"), int64_t(1) << 40);

    EXPECT_EQ(Node.Name(), QStringLiteral("Anna"));
    EXPECT_EQ(Node.Count(), -5);
    EXPECT_EQ(Node.Colour(), TTestColour::tcBlue);
    // Each element sets the bit of its ordinal: tcRed gives bit 0 and tcBlue bit 2, so the mask is
    // 1 + 4 = 5.
    EXPECT_EQ(Node.Colours(), 0b101);
    EXPECT_TRUE(Node.Active());
    EXPECT_EQ(Node.Ratio(), 2.5);
    EXPECT_EQ(Node.Big(), int64_t(1) << 40);
    // The flag only decides about the brackets. Output has no blank after the comma, though the
    // text written above had one.
    EXPECT_EQ(Instance.GetSetProperty(QStringLiteral("Colours"), true), QStringLiteral("[tcRed,tcBlue]"));
    EXPECT_EQ(Instance.GetSetProperty(QStringLiteral("Colours"), false), QStringLiteral("tcRed,tcBlue"));
    EXPECT_EQ(Instance.GetEnumProperty(QStringLiteral("Active")), QStringLiteral("True"));

    EXPECT_THROW(Instance.SetEnumProperty(QStringLiteral("Colour"), QStringLiteral("tcPink")),
                 EPropertyError);
    EXPECT_THROW(Instance.SetSetProperty(QStringLiteral("Colours"), QStringLiteral("tcRed,tcPink")),
                 EPropertyError);
    EXPECT_THROW(Instance.SetStringProperty(QStringLiteral("Count"), QStringLiteral("1")), EPropertyError);
    // Items is readable but not writeable, so even a null object is refused.
    EXPECT_THROW(Instance.SetObjectProperty(QStringLiteral("Items"), nullptr, false), EPropertyError);
    // The rejected tcPink must leave the earlier colour in place.
    EXPECT_EQ(Node.Colour(), TTestColour::tcBlue);
}

TEST_F(TKestrelRttiTest, ObjectPropertiesCheckTheClassAndFreeTheOldObjectOnRequest) {
    TTestNode Node;
    TKestrelInstanceRTTI Instance(&Node);
    Instance.SetObjectProperty(QStringLiteral("Child"), KestrelCreate<TTestNode>(), false);
    // The last argument asks for the previous child to be freed. Live then counts Node and the new
    // child; without the free it would be 3.
    Instance.SetObjectProperty(QStringLiteral("Child"), KestrelCreate<TTestNode>(QStringLiteral("b")), true);
    EXPECT_EQ(TTestNode::Live, 2);  // the first child is freed
    EXPECT_EQ(Node.Child()->Name(), QStringLiteral("b"));
    // Searches in reverse, from an object to the property that currently holds it. An object held
    // by no property, such as the node itself, yields an empty string.
    EXPECT_EQ(Instance.GetPropertyName(Node.Child()), QStringLiteral("Child"));
    EXPECT_EQ(Instance.GetPropertyName(Node.Items()), QStringLiteral("Items"));
    EXPECT_EQ(Instance.GetPropertyName(&Node), QString());

    KestrelTypes::TKestrelString Wrong;
    // The class is checked before the assignment, so Peer is still null after the failed cast.
    EXPECT_THROW(Instance.SetObjectProperty(QStringLiteral("Peer"), &Wrong, false), EInvalidCast);
    EXPECT_EQ(Node.Peer(), nullptr);
}

}  // namespace
