/*
 * Checks links that tie a component's property path to the key and name it is stored under. Links
 * form two levels: a component link refers to a component and carries its own list of property
 * links, so a lookup by component and path has to match on both. Lists are filled through Add,
 * which returns a reference to the new entry for the caller to complete. The tests then cover
 * lookup, removal, copying and the death of a linked component.
 */
#include "KestrelPropertySaver.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(KestrelPropertyLink, TheStoredPathJoinsKeyAndName) {
    struct TCase {
        const char* Key;
        const char* Name;
        const char* Path;
    };
    // The backslash appears only between two non-empty parts: AppForm with an empty name stays
    // AppForm, with no trailing separator.
    const TCase Cases[] = {{"AppForm\\OpenFileDialog", "InitialDir", "AppForm\\OpenFileDialog\\InitialDir"},
                           {"", "InitialDir", "InitialDir"},
                           {"AppForm", "", "AppForm"},
                           {"", "", ""}};
    for (const TCase& Case : Cases) {
        TKestrelPropertyLink Link;
        Link.SetStoredKey(QString::fromLatin1(Case.Key));
        Link.SetStoredName(QString::fromLatin1(Case.Name));
        EXPECT_EQ(Link.StoredPath(), QString::fromLatin1(Case.Path));
    }
}

TKestrelPropertyLink& AddLink(TKestrelPropertyLinks& Links, const char* Path, const char* Name) {
    TKestrelPropertyLink& Link = Links.Add();
    Link.SetPath(QString::fromLatin1(Path));
    Link.SetStoredKey(QStringLiteral("Key"));
    Link.SetStoredName(QString::fromLatin1(Name));
    return Link;
}

TEST(KestrelPropertyLinks, FindsTheFirstLinkOfAPathIgnoringCase) {
    TKestrelPropertyLinks Links;
    AddLink(Links, "Font\\Size", "First");
    AddLink(Links, "FONT\\SIZE", "Second");
    ASSERT_EQ(Links.Count(), 2);
    ASSERT_NE(Links.FindProperty(QStringLiteral("font\\size")), nullptr);
    EXPECT_EQ(Links.FindProperty(QStringLiteral("font\\size"))->StoredName(), QStringLiteral("First"));
    EXPECT_EQ(Links.FindProperty(QStringLiteral("Font")), nullptr);
}

TEST(KestrelPropertyLinks, AssigningCopiesEveryLink) {
    TKestrelPropertyLinks Source;
    AddLink(Source, "InitialDir", "Dir");
    TKestrelPropertyLinks Copy;
    AddLink(Copy, "Old", "Old");
    Copy.Assign(Source);
    // Self-assignment must keep the link; clearing the target before reading the source would
    // leave the list empty. The count of 1 also shows that the first Assign replaced the Old link
    // instead of appending to it.
    Copy.Assign(Copy);
    ASSERT_EQ(Copy.Count(), 1);
    EXPECT_EQ(Copy.Items(0).Path(), QStringLiteral("InitialDir"));
    EXPECT_EQ(Copy.Items(0).StoredPath(), QStringLiteral("Key\\Dir"));
    Source.Items(0).SetPath(QStringLiteral("Changed"));  // a copy, not a share
    EXPECT_EQ(Copy.Items(0).Path(), QStringLiteral("InitialDir"));
}

TEST(KestrelComponentLinks, FindAndRemoveByComponent) {
    QObject Dialog;
    QObject Grid;
    TKestrelComponentLinks Links;
    TKestrelComponentLink& DialogLink = Links.Add();
    DialogLink.SetComponent(&Dialog);
    AddLink(DialogLink.Properties(), "InitialDir", "InitialDir");
    Links.Add().SetComponent(&Grid);
    Links.Add().SetComponent(&Dialog);

    // DialogLink was taken before two more Add calls, so growing the list must not move existing
    // links.
    EXPECT_EQ(Links.FindComponent(&Dialog), &DialogLink);
    EXPECT_NE(Links.FindProperty(&Dialog, QStringLiteral("initialdir")), nullptr);
    EXPECT_EQ(Links.FindProperty(&Grid, QStringLiteral("InitialDir")), nullptr);
    Links.RemoveComponent(&Dialog);  // only the first link of the component
    ASSERT_EQ(Links.Count(), 2);
    EXPECT_EQ(Links.Items(0).Component(), &Grid);
    EXPECT_EQ(Links.FindComponent(&Dialog), &Links.Items(1));
    // The remaining Dialog link never received properties, so the lookup by path finds nothing
    // although the component itself is still found.
    EXPECT_EQ(Links.FindProperty(&Dialog, QStringLiteral("InitialDir")), nullptr);
}

TEST(KestrelComponentLinks, AssigningCopiesComponentAndProperties) {
    QObject Dialog;
    TKestrelComponentLinks Source;
    TKestrelComponentLink& Link = Source.Add();
    Link.SetComponent(&Dialog);
    AddLink(Link.Properties(), "InitialDir", "Dir");
    TKestrelComponentLinks Copy;
    Copy.Assign(Source);
    ASSERT_EQ(Copy.Count(), 1);
    EXPECT_EQ(Copy.Items(0).Component(), &Dialog);
    EXPECT_EQ(Copy.FindProperty(&Dialog, QStringLiteral("InitialDir"))->StoredName(), QStringLiteral("Dir"));
}

TEST(KestrelComponentLink, ADestroyedComponentIsForgotten) {
    TKestrelComponentLink Link;
    auto Component = std::make_unique<QObject>();
    Link.SetComponent(Component.get());
    // The component dies before the link, which must then report null instead of a dangling
    // pointer.
    Component.reset();
    EXPECT_EQ(Link.Component(), nullptr);
}

}  // namespace
