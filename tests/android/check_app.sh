#!/usr/bin/env bash
# Links the app module's manifest and every resource as the app's build does, with aapt2 against
# the platform's framework-res.apk, so that a wrong attribute, a missing resource or a bad
# reference fails here as it would there; then checks what the packaged manifest tells the system
# (aapt dump badging and xmltree), and that the classes it names are the compiled shell's.
#
#   check_app.sh MODULE SHELL_CLASSES WORK [--planted]
#
# MODULE is the Gradle project (hosts/android), SHELL_CLASSES the shell compiled against the
# Android declarations, WORK a scratch folder. With --planted, each fault below is planted in a
# copy of the module in turn, and the script passes only if the checks then fail every time,
# saying what the fault's row says they must. The tools are aapt, aapt2 and javap on the PATH
# unless AAPT, AAPT2 and JAVAP name them, and FRAMEWORK_RES can name the platform's resources.
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ] || { [ $# -eq 4 ] && [ "$4" != --planted ]; }; then
    echo "usage: $0 MODULE SHELL_CLASSES WORK [--planted]" >&2
    exit 2
fi
module=$1
classes=$2
work=$3
aapt=${AAPT:-aapt}
aapt2=${AAPT2:-aapt2}
javap=${JAVAP:-javap}
framework=${FRAMEWORK_RES:-/usr/share/android-framework-res/framework-res.apk}

# Planted faults, one a row: name | file under app/src/main | sed script | what the check says.
faults=(
    'thumbnail-name|res/xml/pond_wallpaper.xml|s/@drawable\/pond_thumbnail/@drawable\/pond_thumbnial/|pond_thumbnial'
    'no-bind-permission|AndroidManifest.xml|s/ *android:permission="android.permission.BIND_WALLPAPER"//|bound only by the system'
    'no-wallpaper-intent|AndroidManifest.xml|/"android.service.wallpaper.WallpaperService"/d|WallpaperService intent'
    'service-not-exported|AndroidManifest.xml|/PondWallpaperService"/{n;s/exported="true"/exported="false"/}|not exported'
    'activity-class|AndroidManifest.xml|s/\.PondLauncherActivity"/.LauncherActivity"/|not a compiled class'
    'window-theme|AndroidManifest.xml|s/Theme\.NoDisplay/Theme.Translucent/|Theme.NoDisplay'
    'no-launcher|AndroidManifest.xml|/category\.LAUNCHER/d|no launcher activity'
    'literal-label|AndroidManifest.xml|0,/"@string\/app_name"/s//"Pond"/|not a string resource'
    'not-direct-boot|AndroidManifest.xml|/directBootAware/d|direct-boot aware'
)

fail() {
    echo "app check: $*" >&2
    exit 1
}

# The value of a shared property of gradle.properties (vantoquell.NAME).
property() {
    local value
    value=$(sed -n "s/^vantoquell\.$1=//p" "$module/gradle.properties")
    [ -n "$value" ] || fail "gradle.properties has no vantoquell.$1"
    echo "$value"
}

# The element of an aapt xmltree dump that is a TAG with android:name NAME, with all it holds.
element() {
    awk -v tag="$1" -v name="\"$2\"" '
        function flush() {
            if (index(block, name)) printf "%s", block
            block = ""
            collecting = 0
        }
        /^ *E: / && collecting && index($0, "E:") <= start { flush() }
        !collecting && $0 ~ ("^ *E: " tag " ") { collecting = 1; start = index($0, "E:") }
        collecting { block = block $0 "\n" }
        END { if (collecting) flush() }' <<<"$xmltree"
}

# The resource that an id of the app names, as type/name.
resource() {
    sed -n "s/^ *spec resource $1 [^:]*:\([^:]*\):.*/\1/p" <<<"$resources"
}

# Whether a class of the compiled shell extends the given class.
extends() {
    local declaration
    declaration=$("$javap" -cp "$classes" "$1" 2>/dev/null) || return 1
    grep -q "class ${1//./\\.} extends ${2//./\\.}\b" <<<"$declaration"
}

rm -rf "$work"
mkdir -p "$work"

# Plants one fault in a copy of the module (which must change the row's file), checks the copy
# and says whether the checks failed as the row says they must.
found() {
    local name file script expected copy output
    IFS='|' read -r name file script expected <<<"$1"
    copy=$work/$name
    # What the checks read, without what a Gradle build may have left in the module.
    mkdir -p "$copy/module/app"
    cp "$module/gradle.properties" "$copy/module"
    cp -R "$module/app/build.gradle" "$module/app/proguard-rules.pro" "$module/app/src" \
        "$copy/module/app"
    sed -i -e "$script" "$copy/module/app/src/main/$file"
    if cmp -s "$module/app/src/main/$file" "$copy/module/app/src/main/$file"; then
        echo "planting $name left $file unchanged"
        return 1
    fi
    if output=$("$0" "$copy/module" "$classes" "$copy/work" 2>&1); then
        echo "the planted fault $name was not found"
        return 1
    fi
    if ! grep -qF -- "$expected" <<<"$output"; then
        echo "the planted fault $name failed, but not with \"$expected\": $output"
        return 1
    fi
    echo "the planted fault $name is found: ${output##*app check: }"
}

if [ $# -eq 4 ]; then
    # The faults are checked side by side, each in its own folder.
    pids=()
    for row in "${faults[@]}"; do
        found "$row" >"$work/${row%%|*}.txt" &
        pids+=($!)
    done
    missed=0
    for i in "${!faults[@]}"; do
        wait "${pids[$i]}" || missed=$((missed + 1))
        cat "$work/${faults[$i]%%|*}.txt"
    done
    [ $missed -eq 0 ] || fail "$missed of ${#faults[@]} planted faults were not found"
    echo "app check: all ${#faults[@]} planted faults are found"
    exit 0
fi

main=$module/app/src/main
namespace=$(sed -n "s/^ *namespace = '\(.*\)'/\1/p" "$module/app/build.gradle")
[ -n "$namespace" ] || fail "app/build.gradle sets no namespace"
min_sdk=$(property minSdk)
target_sdk=$(property targetSdk)

# The build adds the package from the namespace and the SDK levels from gradle.properties.
sed "s|<manifest |<manifest package=\"$namespace\" |" "$main/AndroidManifest.xml" \
    >"$work/AndroidManifest.xml"
"$aapt2" compile --dir "$main/res" -o "$work/resources.zip" || fail "the resources do not compile"
"$aapt2" link -I "$framework" --manifest "$work/AndroidManifest.xml" --min-sdk-version "$min_sdk" \
    --target-sdk-version "$target_sdk" -o "$work/app.apk" "$work/resources.zip" ||
    fail "the manifest and the resources do not link"

badging=$("$aapt" dump badging "$work/app.apk")
xmltree=$("$aapt" dump xmltree "$work/app.apk" AndroidManifest.xml)
resources=$("$aapt" dump resources "$work/app.apk")

grep -qx "sdkVersion:'$min_sdk'" <<<"$badging" || fail "minSdk is not $min_sdk"
grep -qx "targetSdkVersion:'$target_sdk'" <<<"$badging" || fail "targetSdk is not $target_sdk"
grep -qx "  uses-feature: name='android.software.live_wallpaper'" <<<"$badging" ||
    fail "the live wallpaper feature is not required"
# Every text the system shows comes from strings.xml.
if grep -E 'android:(label|description)\([^)]*\)="' <<<"$xmltree"; then
    fail "a label is not a string resource"
fi
grep -q "^application-label:'.\+'" <<<"$badging" || fail "the app has no label"

# The wallpaper: a service that handles the WallpaperService intent (aapt then counts it as one),
# which only the system may bind.
service=$(element service "$namespace.PondWallpaperService")
[ -n "$service" ] || fail "the manifest declares no PondWallpaperService"
extends "$namespace.PondWallpaperService" android.service.wallpaper.WallpaperService ||
    fail "the service PondWallpaperService is not a compiled class of the shell"
grep -qx "provides-component:'wallpaper'" <<<"$badging" ||
    fail "the wallpaper service does not handle the WallpaperService intent"
grep -q 'android:permission([^)]*)="android.permission.BIND_WALLPAPER"' <<<"$service" ||
    fail "the wallpaper service is not bound only by the system (BIND_WALLPAPER)"
grep -q 'android:exported([^)]*)=(type 0x12)0xffffffff' <<<"$service" ||
    fail "the wallpaper service is not exported"
grep -q 'android:directBootAware([^)]*)=(type 0x12)0xffffffff' <<<"$service" ||
    fail "the wallpaper service is not direct-boot aware: no pond on the lock screen before the first unlock"
meta_resource=$(sed -n 's/.*A: android:resource([^)]*)=@\(0x[0-9a-f]*\)$/\1/p' <<<"$service")
if [ "$(grep -c 'E: meta-data' <<<"$service")" -ne 1 ] || [ -z "$meta_resource" ] ||
    ! grep -q '"android.service.wallpaper"' <<<"$service"; then
    fail "the wallpaper service has no android.service.wallpaper meta-data resource"
fi
wallpaper_xml=$(resource "$meta_resource")
[[ "$wallpaper_xml" == xml/* ]] || fail "the wallpaper meta-data is $wallpaper_xml, not an XML file"
wallpaper=$("$aapt" dump xmltree "$work/app.apk" "res/$wallpaper_xml.xml") ||
    fail "the package has no res/$wallpaper_xml.xml"
grep -q '^  E: wallpaper ' <<<"$wallpaper" || fail "res/$wallpaper_xml.xml is not a <wallpaper>"
for attribute in thumbnail:drawable description:string; do
    id=$(sed -n "s/.*A: android:${attribute%:*}([^)]*)=@\(0x[0-9a-f]*\)$/\1/p" <<<"$wallpaper")
    [[ "$(resource "$id")" == "${attribute#*:}"/* ]] ||
        fail "the wallpaper's ${attribute%:*} is not a ${attribute#*:} resource"
done

# The launcher activity: it opens the system's preview and has no window of its own.
activity_class=$(sed -n "s/^launchable-activity: name='\([^']*\)'.*/\1/p" <<<"$badging")
[ -n "$activity_class" ] || fail "there is no launcher activity"
extends "$activity_class" android.app.Activity ||
    fail "the launcher activity $activity_class is not a compiled class of the shell"
activity=$(element activity "$activity_class")
grep -q 'android:exported([^)]*)=(type 0x12)0xffffffff' <<<"$activity" ||
    fail "the launcher activity is not exported"
theme=$(sed -n 's/.*A: android:theme([^)]*)=@\(0x[0-9a-f]*\)$/\1/p' <<<"$activity")
no_display=$("$aapt" dump resources "$framework" |
    sed -n 's/^ *spec resource \(0x[0-9a-f]*\) android:style\/Theme\.NoDisplay:.*/\1/p')
[[ -n "$theme" && "$theme" == "$no_display" ]] ||
    fail "the launcher activity's theme is not @android:style/Theme.NoDisplay"

# R8: the class the keep rule names is the one with the natives.
kept=$(sed -n 's/^-keep class \([^ ]*\) { native <methods>; }$/\1/p' \
    "$module/app/proguard-rules.pro")
natives=$("$javap" -p -cp "$classes" "${kept:-none}" 2>/dev/null) || natives=
grep -q ' native ' <<<"$natives" ||
    fail "proguard-rules.pro does not keep the class with the natives"

echo "app check: passed"
