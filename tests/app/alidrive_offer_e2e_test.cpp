// The real program with a user signed in on the maker's server stub and the AliDrive plugin
// installed: once the account is bound through the setting page's QR login, the membership offer
// block under the account's buttons is a card in the theme's colours, readable in the day and the
// night theme, not a black pill.
#include "ali_drive_home.h"
#include "drive_steps.h"
#include "screen_colours.h"
#include "user_app_test.h"

#include "support/ali_drive_stub.h"
#include "support/maker_server_stub.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kOfferPassword = u"lovelace_1815"_s;

class AliDriveOfferEndToEnd : public UserAppTest, public ::testing::WithParamInterface<UserThemeCase>
{
};

TEST_P(AliDriveOfferEndToEnd, TheOfferBlockIsAThemedCard)
{
    AliDriveStub ali;
    ali.scriptQr(u"sid-1"_s, {u"ScanSuccess"_s, u"LoginSuccess"_s}, u"auth-offer"_s);
    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kOfferPassword});
    ASSERT_TRUE(aliDriveStartOn(app, dir.path(), display, maker, ali)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.findRole(u"TabsPage"_s, 30000)) << hand.texts().toStdString();
    if (GetParam().day) {
        ASSERT_TRUE(hand.key(u"F12"_s));
    }
    ASSERT_TRUE(driveSignIn(hand, u"ada@example.org"_s, kOfferPassword)) << hand.texts().toStdString();
    ASSERT_TRUE(driveOpenFromHome(hand, u"阿里云盘"_s, u"/plugins/aliDrive/setting"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫码绑定账号"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.staysShown(u"阿里用户"_s, 1500, 40000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.staysGone(u"扫码登录"_s)) << hand.texts().toStdString();

    ASSERT_TRUE(userReveal(hand, u"点击前往领取专属优惠券"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"aliDriveVipOffer"_s, true)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.moveTo(userWindowRect(hand).topLeft() + QPoint(5, 5)));
    ASSERT_TRUE(userStill(hand, u"点击前往领取专属优惠券"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findWhole(u"阿里云盘会员优惠"_s)) << hand.cutTexts().toStdString();
    const QImage offer = userLookRole(hand, u"aliDriveVipOffer"_s, u"alidrive_offer_"_s + QString::fromLatin1(GetParam().name));
    ASSERT_FALSE(offer.isNull());
    // The widget's corner lies outside the card, on the account block; the card's fill is the
    // colour most of the widget shows. It stays near the block's colour: a card of the same family,
    // not a black hole in a grey block nor a grey card on a white one.
    const QColor block = offer.pixelColor(0, 0);
    QHash<QRgb, int> counts;
    for (int y = 0; y < offer.height(); ++y)
        for (int x = 0; x < offer.width(); ++x)
            ++counts[offer.pixel(x, y)];
    QRgb fill = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (channelGap(QColor(it.key()), block) > 0 && it.value() > most) {
            most = it.value();
            fill = it.key();
        }
    const QColor card = most > offer.width() * offer.height() / 4 ? QColor(fill) : block;
    EXPECT_LE(channelGap(card, block), 16) << "card " << card.name().toStdString() << " block " << block.name().toStdString();
    EXPECT_GT(channelGap(card, QColor(Qt::black)), 24) << card.name().toStdString();
    // The texts on it stand out from it.
    EXPECT_GT(inkOverCorner(offer, 60), 0);
}

INSTANTIATE_TEST_SUITE_P(Themes, AliDriveOfferEndToEnd, userThemeCases(), UserCaseName());

} // namespace
